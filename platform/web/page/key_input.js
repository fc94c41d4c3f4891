// The page's keys, pasted text and taps as key presses for the program: a
// virtual key, the program's modifier bits and the character typed. `keys`
// maps the browser's key names to virtual keys and `modifiers` its modifier
// names to the program's modifier bits, as the program describes them.

// A tap types this letter: it goes on, halts and closes as a typed key does.
const tapKey = { name: 'KeyX', character: 'x' };

const typedCharacter = (key) => ([...key].length === 1 ? key.codePointAt(0) : 0);

// The press a KeyboardEvent makes, as [virtual key, modifier bits,
// character], or null for one the program never sees: a modifier alone, a
// dead key or one being composed, anything with the system's own key (Meta),
// and Ctrl+Shift with a letter, which belongs to the browser (copy, paste,
// the developer tools) as it belongs to a terminal window.
export function pressOf(event, keys, modifiers) {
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
export function pushText(queue, text) {
  for (const character of text.replace(/\r?\n/g, '\r')) queue.push(0, 0, character.codePointAt(0));
}

export function pushTap(queue, keys) {
  return queue.push(keys.get(tapKey.name) ?? 0, 0, tapKey.character.codePointAt(0));
}
