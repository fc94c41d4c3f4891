// The page's keys, pasted text and taps as key presses for the program, in the
// form the program takes them (platform/web/page.h's KeyRecord: a virtual key,
// the page's modifier bits, the character typed), held in a queue no longer
// than the program allows; what does not fit is dropped, as a full terminal
// buffer drops it.
const KeyInput = (() => {
  'use strict';

  const recordSize = 3;
  // A tap types this letter: it goes on, halts and closes as a typed key does.
  const tapKey = { name: 'KeyX', character: 'x' };

  class KeyQueue {
    constructor(capacity) {
      this.capacity = capacity;
      this.records = new Uint32Array(capacity * recordSize);
      this.first = 0;
      this.count = 0;
      this.dropped = 0;
    }

    push(virtualKey, modifiers, character) {
      if (this.count === this.capacity) {
        this.dropped += 1;
        return false;
      }
      const at = ((this.first + this.count) % this.capacity) * recordSize;
      this.records[at] = virtualKey;
      this.records[at + 1] = modifiers;
      this.records[at + 2] = character;
      this.count += 1;
      return true;
    }

    // Moves the oldest records into `view` (a Uint32Array, three numbers a
    // record); returns how many.
    take(view) {
      const taken = Math.min(this.count, Math.floor(view.length / recordSize));
      for (let i = 0; i < taken; ++i) {
        const at = ((this.first + i) % this.capacity) * recordSize;
        view.set(this.records.subarray(at, at + recordSize), i * recordSize);
      }
      this.first = (this.first + taken) % this.capacity;
      this.count -= taken;
      return taken;
    }
  }

  const typedCharacter = (key) => ([...key].length === 1 ? key.codePointAt(0) : 0);

  // The press a KeyboardEvent makes, or null for one the program never sees:
  // a modifier alone, a dead key or one being composed, anything with the
  // system's own key (Meta), and Ctrl+Shift with a letter, which belongs to
  // the browser (copy, paste, the developer tools) as it belongs to a
  // terminal window. `keys` maps the browser's key names to virtual keys,
  // `modifiers` its modifier names to the program's modifier bits.
  function pressOf(event, keys, modifiers) {
    if (event.isComposing || event.metaKey || event.key === 'Dead') return null;
    if (event.ctrlKey && event.shiftKey && /^Key[A-Z]$/.test(event.code)) return null;
    let virtualKey = keys.get(event.code) ?? 0;
    // The keypad's keys with Num Lock off are the keys marked on them.
    if (event.code.startsWith('Numpad') && keys.has(event.key)) virtualKey = keys.get(event.key);
    const character = typedCharacter(event.key);
    if (virtualKey === 0 && character === 0) return null;
    // AltGr comes as Ctrl and Alt as well on some systems: it is AltGr alone.
    const held = ['Shift', 'NumLock'];
    held.push(...(event.getModifierState('AltGraph') ? ['AltGraph'] : ['Control', 'Alt']));
    let bits = 0;
    for (const name of held) if (event.getModifierState(name)) bits |= modifiers.get(name) ?? 0;
    return [virtualKey, bits, character];
  }

  // Pasted text arrives as typed characters, its line ends as Enter, as a
  // terminal sends them.
  function pushText(queue, text) {
    for (const character of text.replace(/\r?\n/g, '\r')) queue.push(0, 0, character.codePointAt(0));
  }

  function pushTap(queue, keys) {
    return queue.push(keys.get(tapKey.name) ?? 0, 0, tapKey.character.codePointAt(0));
  }

  return { KeyQueue, pressOf, pushText, pushTap };
})();
