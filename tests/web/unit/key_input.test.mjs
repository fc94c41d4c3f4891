// The page's keys, pasted text and taps as the key presses the program
// takes: which presses are the program's, and the virtual key, modifier bits
// and character each carries. The key and modifier names come from the
// program (platform/web/keys); a few stand in for them here.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pressOf, pushTap, pushText } from '../../../platform/web/page/key_input.js';
import { KeyQueue } from '../../../platform/web/page/key_queue.js';

const keys = new Map([
  ['KeyA', 0x41],
  ['KeyC', 0x43],
  ['KeyX', 0x58],
  ['Enter', 0x0d],
  ['ArrowUp', 0x26],
  ['Numpad8', 0x68],
  ['F5', 0x74],
]);
const modifiers = new Map([
  ['Shift', 1],
  ['Control', 2],
  ['Alt', 4],
  ['AltGraph', 8],
  ['NumLock', 16],
]);

// A KeyboardEvent as a browser makes it: `held` the modifiers whose state is on.
function keyDown({ code, key, held = [], isComposing = false }) {
  return {
    code,
    key,
    isComposing,
    metaKey: held.includes('Meta'),
    ctrlKey: held.includes('Control'),
    shiftKey: held.includes('Shift'),
    getModifierState: (name) => held.includes(name),
  };
}

const pressCases = [
  { name: 'a letter', event: { code: 'KeyA', key: 'a' }, press: [0x41, 0, 0x61] },
  { name: 'a shifted letter', event: { code: 'KeyA', key: 'A', held: ['Shift'] }, press: [0x41, 1, 0x41] },
  {
    name: "Ctrl+C is the program's",
    event: { code: 'KeyC', key: 'c', held: ['Control'] },
    press: [0x43, 2, 0x63],
  },
  { name: 'a key that types nothing', event: { code: 'F5', key: 'F5' }, press: [0x74, 0, 0] },
  {
    name: 'Enter types no character of its own name',
    event: { code: 'Enter', key: 'Enter' },
    press: [0x0d, 0, 0],
  },
  {
    name: 'AltGr is AltGr alone, though it comes with Ctrl and Alt',
    event: { code: 'KeyA', key: 'æ', held: ['AltGraph', 'Control', 'Alt'] },
    press: [0x41, 8, 0xe6],
  },
  {
    name: 'the keypad without Num Lock is the key marked on it',
    event: { code: 'Numpad8', key: 'ArrowUp' },
    press: [0x26, 0, 0],
  },
  {
    name: 'the keypad with Num Lock types its digit',
    event: { code: 'Numpad8', key: '8', held: ['NumLock'] },
    press: [0x68, 16, 0x38],
  },
  {
    name: 'a key the program has no name for still types',
    event: { code: 'IntlBackslash', key: '<' },
    press: [0, 0, 0x3c],
  },
  {
    name: 'a character beyond the basic plane is one character',
    event: { code: '', key: '😀' },
    press: [0, 0, 0x1f600],
  },
  {
    name: 'a modifier alone is no press',
    event: { code: 'ShiftLeft', key: 'Shift', held: ['Shift'] },
    press: null,
  },
  { name: 'a dead key is no press', event: { code: 'Quote', key: 'Dead' }, press: null },
  {
    name: 'a key being composed is no press',
    event: { code: 'KeyA', key: 'a', isComposing: true },
    press: null,
  },
  {
    name: "the system's own key is the system's",
    event: { code: 'KeyA', key: 'a', held: ['Meta'] },
    press: null,
  },
  {
    name: "Ctrl+Shift with a letter is the browser's",
    event: { code: 'KeyC', key: 'C', held: ['Control', 'Shift'] },
    press: null,
  },
];

for (const { name, event, press } of pressCases) {
  test(`key press: ${name}`, () => {
    assert.deepEqual(pressOf(keyDown(event), keys, modifiers), press);
  });
}

const queued = (queue) => {
  const view = new Uint32Array(3 * queue.count);
  queue.take(view);
  return Array.from({ length: view.length / 3 }, (_, i) => Array.from(view.subarray(3 * i, 3 * i + 3)));
};

test('pasted text arrives as typed characters without keys, each line end as one carriage return', () => {
  const queue = new KeyQueue(16);
  pushText(queue, 'a\r\nb\nü');
  assert.deepEqual(queued(queue), [
    [0, 0, 0x61],
    [0, 0, 0x0d],
    [0, 0, 0x62],
    [0, 0, 0x0d],
    [0, 0, 0xfc],
  ]);
});

test('a tap is the letter x, typed on its key', () => {
  const queue = new KeyQueue(4);
  assert.equal(pushTap(queue, keys), true);
  assert.deepEqual(queued(queue), [[0x58, 0, 0x78]]);
});
