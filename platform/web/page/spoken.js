// The screen as text, and what screen readers hear at each key prompt: the
// words of the panel on the screen (the lines inside its box), or of the
// whole screen if none.

// `cells`: glyph byte and attribute byte per cell, row by row; `glyphs`: the
// code point each glyph byte shows. A blank for the glyph byte 0.
export function screenLines(cells, columns, rows, glyphs) {
  const lines = [];
  for (let row = 0; row < rows; ++row) {
    let line = '';
    for (let column = 0; column < columns; ++column) {
      const codePoint = glyphs[cells[2 * (row * columns + column)]];
      line += codePoint === 0 ? ' ' : String.fromCodePoint(codePoint);
    }
    lines.push(line);
  }
  return lines;
}

export function promptWords(lines) {
  const top = lines.findIndex((line) => /┌─*┐/.test(line));
  let shown = lines;
  if (top >= 0) {
    const left = lines[top].indexOf('┌');
    const right = lines[top].indexOf('┐', left);
    const bottom = lines.findIndex((line, row) => row > top && line[left] === '└');
    shown = lines.slice(top + 1, bottom < 0 ? undefined : bottom).map((line) => line.slice(left + 1, right));
  }
  return shown
    .map((line) =>
      line
        .replace(/[\u2500-\u259F]/g, ' ')
        .replace(/\s+/g, ' ')
        .trim(),
    )
    .filter((line) => line !== '')
    .join('\n');
}

// Says `words` in the polite live region `region`, once for each change.
export function announce(region, words) {
  if (region.textContent !== words) region.textContent = words;
}
