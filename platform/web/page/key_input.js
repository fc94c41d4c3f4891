// The page's keys, pasted text, clicks and taps, as the program takes them: the
// program decides what each key is, and whether it is its own
// (platform/web/keys); the page passes on what the browser says.

// A click or a tap on the screen types this letter: it goes on, halts and
// closes as a typed key does.
export const tapKey = { code: 'KeyX', key: 'x', modifiers: 0, composing: false };

// What the browser says of a key going down: where the key is, what it types
// or its name, whether it is part of a character being composed, and the
// states of the modifiers the program wants to hear of (`modifiers`, the
// browser's names for them to the program's bits).
export function keyDown(event, modifiers) {
  let bits = 0;
  for (const [name, bit] of modifiers) if (event.getModifierState(name)) bits |= bit;
  return { code: event.code, key: event.key, modifiers: bits, composing: event.isComposing };
}

// Pasted text arrives as typed characters, its line ends as Enter, as a
// terminal sends them.
export const pastedCharacters = (text) => [...text.replace(/\r?\n/g, '\r')];
