// What the page passes on to the program of its keys, pasted text and taps.
// What each key is, and whether it is the program's, the program decides
// (tests/web/page_keys_test.cpp).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { keyDown, pastedCharacters } from '../../../platform/web/page/key_input.js';

// The modifiers as the program describes them: the browser's names, its bits.
const modifiers = new Map([
  ['Shift', 1],
  ['Control', 2],
  ['Alt', 4],
  ['AltGraph', 8],
  ['NumLock', 16],
  ['Meta', 32],
]);

// A KeyboardEvent as a browser makes it: `held` the modifiers whose state is on.
const event = ({ code, key, held = [], isComposing = false }) => ({
  code,
  key,
  isComposing,
  getModifierState: (name) => held.includes(name),
});

const keyCases = [
  { name: 'a plain key', event: { code: 'KeyA', key: 'a' }, modifiers: 0, composing: false },
  {
    name: 'each modifier held in its bit, AltGr with the Ctrl and Alt it may come with',
    event: { code: 'KeyQ', key: '@', held: ['AltGraph', 'Control', 'Alt'] },
    modifiers: 14,
    composing: false,
  },
  {
    name: 'Shift, Num Lock and the system key',
    event: { code: 'Numpad8', key: '8', held: ['Shift', 'NumLock', 'Meta'] },
    modifiers: 49,
    composing: false,
  },
  {
    name: 'a modifier the program does not ask about is left out',
    event: { code: 'KeyA', key: 'a', held: ['CapsLock'] },
    modifiers: 0,
    composing: false,
  },
  {
    name: 'a key of a character being composed says so',
    event: { code: 'KeyE', key: 'Process', isComposing: true },
    modifiers: 0,
    composing: true,
  },
];

for (const { name, event: down, modifiers: bits, composing } of keyCases) {
  test(`key down: ${name}`, () => {
    assert.deepEqual(keyDown(event(down), modifiers), {
      code: down.code,
      key: down.key,
      modifiers: bits,
      composing,
    });
  });
}

const pasteCases = [
  { name: 'characters one by one', text: 'ab', characters: ['a', 'b'] },
  {
    name: 'each line end one carriage return',
    text: 'a\r\nb\nc\r',
    characters: ['a', '\r', 'b', '\r', 'c', '\r'],
  },
  { name: 'a character beyond the basic plane is one character', text: 'x😀', characters: ['x', '😀'] },
  { name: 'nothing', text: '', characters: [] },
];

for (const { name, text, characters } of pasteCases) {
  test(`pasted text: ${name}`, () => {
    assert.deepEqual(pastedCharacters(text), characters);
  });
}
