// Paints the program's screen on a canvas: console cells (a glyph byte and an
// attribute byte each) in the colours the program names, only the cells that
// changed since the last paint, as soon as the program hands them over. The
// line and block glyphs are drawn as lines and rectangles in their cell, so
// boxes join as on a console whatever the font; the other glyphs come from
// the font. Each cell's picture (glyph and colours) is drawn once and its
// pixels copied from there after. Cells are whole device pixels, so the
// text stays crisp at any scale.

// The arms of the line glyphs from the cell's centre, up, right, down and
// left: 1 a single line, 2 a double one.
const lineArms = new Map(
  [
    [0x2500, '0101'],
    [0x2502, '1010'],
    [0x250c, '0110'],
    [0x2510, '0011'],
    [0x2514, '1100'],
    [0x2518, '1001'],
    [0x251c, '1110'],
    [0x2524, '1011'],
    [0x252c, '0111'],
    [0x2534, '1101'],
    [0x253c, '1111'],
    [0x2550, '0202'],
    [0x2551, '2020'],
    [0x2552, '0210'],
    [0x2553, '0120'],
    [0x2554, '0220'],
    [0x2555, '0012'],
    [0x2556, '0021'],
    [0x2557, '0022'],
    [0x2558, '1200'],
    [0x2559, '2100'],
    [0x255a, '2200'],
    [0x255b, '1002'],
    [0x255c, '2001'],
    [0x255d, '2002'],
    [0x255e, '1210'],
    [0x255f, '2120'],
    [0x2560, '2220'],
    [0x2561, '1012'],
    [0x2562, '2021'],
    [0x2563, '2022'],
    [0x2564, '0212'],
    [0x2565, '0121'],
    [0x2566, '0222'],
    [0x2567, '1202'],
    [0x2568, '2101'],
    [0x2569, '2202'],
    [0x256a, '1212'],
    [0x256b, '2121'],
    [0x256c, '2222'],
  ].map(([glyph, arms]) => [glyph, [...arms].map(Number)]),
);
// The block glyphs: the part of the cell in the foreground colour, as
// fractions of it (left, top, width, height).
const blocks = new Map([
  [0x2588, [0, 0, 1, 1]],
  [0x2580, [0, 0, 1, 0.5]],
  [0x2584, [0, 0.5, 1, 0.5]],
  [0x258c, [0, 0, 0.5, 1]],
  [0x2590, [0.5, 0, 0.5, 1]],
]);
// The shades: how much of the foreground shows through.
const shades = new Map([
  [0x2591, 0.25],
  [0x2592, 0.5],
  [0x2593, 0.75],
]);

// A cell is twice as high as it is wide, as a PC text screen's.
const cellAspect = 2;
// DejaVu Sans Mono's advance is 0.602 of its size; a little more keeps
// every glyph inside its cell.
const fontAdvance = 0.61;
const fontFamily = '"DejaVu Sans Mono", "Liberation Mono", monospace';
const pictureLimit = 1024; // cell pictures kept before they are drawn afresh

const hexColour = (rgb) => `#${rgb.toString(16).padStart(6, '0')}`;

// Lines of thickness `t` through the cell's centre; a double arm is two
// lines a line's width apart. Where arms meet, each line runs on to the line
// it joins, as a PC font draws them: a single line crossing or ending on a
// double one that goes straight on stops at its near line, and at its far
// line in a corner; the two lines of a double arm turn into the lines of the
// arm they meet, outer into outer and inner into inner.
function drawLines(context, [up, right, down, left], x, y, width, height) {
  const t = Math.max(1, Math.round(width / 8));
  const middleX = x + Math.floor((width - t) / 2);
  const middleY = y + Math.floor((height - t) / 2);
  drawAxis({
    low: up,
    high: down,
    before: left,
    after: right,
    across: middleX,
    middle: middleY,
    start: y,
    end: y + height,
    t,
    line: (lineX, from, to) => context.fillRect(lineX, from, t, to - from),
  });
  drawAxis({
    low: left,
    high: right,
    before: up,
    after: down,
    across: middleY,
    middle: middleX,
    start: x,
    end: x + width,
    t,
    line: (lineY, from, to) => context.fillRect(from, lineY, to - from, t),
  });
}

// The arms along one axis: `low` from the cell's edge at `start` to the
// middle, `high` from the middle to the edge at `end`; `before` and `after`
// are the arms across the axis, on either side of it. `across` is where the
// axis's line lies across the cell, `middle` where the arms across lie along
// it. `line(across, from, to)` draws one line of the axis.
function drawAxis({ low, high, before, after, across, middle, start, end, t, line }) {
  const side = Math.max(before, after);
  const crossed = before > 0 && after > 0;
  // The first and last lines of an arm across: its one line, or its two
  // lines a line's width either side of the middle.
  const first = (weight) => (weight === 2 ? middle - t : middle);
  const last = (weight) => (weight === 2 ? middle + t : middle);

  if (low === 1) line(across, start, singleLowEnd() + t);
  if (low === 2) {
    line(across - t, start, doubleLowEnd(before, after) + t);
    line(across + t, start, doubleLowEnd(after, before) + t);
  }
  if (high === 1) line(across, singleHighStart(), end);
  if (high === 2) {
    line(across - t, doubleHighStart(before, after), end);
    line(across + t, doubleHighStart(after, before), end);
  }

  // A single line from the low edge: through the middle when the axis goes
  // on or nothing crosses it; else to the near line of what crosses it, or
  // to the far line of the arm it turns into.
  function singleLowEnd() {
    if (high > 0 || side === 0) return middle;
    if (crossed) return first(side);
    return last(side);
  }
  function singleHighStart() {
    if (low > 0 || side === 0) return middle;
    if (crossed) return last(side);
    return first(side);
  }
  // Each line of a double arm stops at the first line of the arm on its own
  // side, or else at the last line of the arm on the other side, or else in
  // the middle.
  function doubleLowEnd(ownSide, otherSide) {
    if (ownSide > 0) return first(ownSide);
    if (otherSide > 0) return last(otherSide);
    return middle;
  }
  function doubleHighStart(ownSide, otherSide) {
    if (ownSide > 0) return last(ownSide);
    if (otherSide > 0) return first(otherSide);
    return middle;
  }
}

export class ScreenPainter {
  // `screen`: { columns, rows, palette: 0xRRGGBB by colour index, glyphs:
  // the code point of each glyph byte }.
  constructor(canvas, screen) {
    this.canvas = canvas;
    this.columns = screen.columns;
    this.rows = screen.rows;
    this.colours = screen.palette.map(hexColour);
    // As an ImageData's pixels hold them, read four bytes at a time on a
    // little-endian machine (every machine a browser runs on): A, B, G, R.
    this.pixelColours = screen.palette.map(
      (rgb) => (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff)) >>> 0,
    );
    this.characters = screen.glyphs.map((codePoint) => String.fromCodePoint(codePoint));
    this.glyphs = screen.glyphs;
    const cells = this.columns * this.rows;
    // The cells to show, read where they are at each paint.
    this.source = () => new Uint8Array(2 * cells);
    this.painted = new Int32Array(cells).fill(-1); // glyph | attribute << 8, -1 unknown
    this.cursor = { index: 0, sixteenths: 0 };
    this.paintedCursor = { index: 0, sixteenths: 0 };
    // Desynchronized: frames reach the screen without waiting on the page's
    // own rendering steps, which cost the main thread most of its time
    // without a GPU.
    this.context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    this.cellWidth = 0;
    this.cellHeight = 0;
    this.origin = [0, 0];
  }

  // Scales the screen to the largest whole number of device pixels per
  // cell that fits `width` by `height` CSS pixels. With `wholeCssPixels`,
  // for a browser that places the canvas on whole CSS pixels and scales the
  // page to the display after, the canvas is made a whole number of CSS
  // pixels too, its cells in the middle with a margin of background round
  // them, so that its pixels still fall on the display's.
  fit(width, height, pixelRatio, { wholeCssPixels = false } = {}) {
    const room = [width * pixelRatio, height * pixelRatio];
    const wholeCss = (devicePixels) => {
      if (!wholeCssPixels) return devicePixels;
      // Any ratio a browser uses is a fraction with a small denominator.
      for (let pixels = devicePixels; pixels < devicePixels + 64 * pixelRatio; ++pixels)
        if (Math.abs(Math.round(pixels / pixelRatio) * pixelRatio - pixels) < 1e-6) return pixels;
      return devicePixels;
    };
    let cellWidth = Math.max(
      1,
      Math.floor(Math.min(room[0] / this.columns, room[1] / (this.rows * cellAspect))),
    );
    let size;
    for (; ; --cellWidth) {
      const cells = [this.columns * cellWidth, this.rows * cellWidth * cellAspect];
      size = cells.map(wholeCss);
      if (cellWidth === 1 || (size[0] <= room[0] && size[1] <= room[1])) break;
    }
    if (
      cellWidth !== this.cellWidth ||
      pixelRatio !== this.pixelRatio ||
      size[0] !== this.canvas.width ||
      size[1] !== this.canvas.height
    ) {
      this.cellWidth = cellWidth;
      this.cellHeight = cellWidth * cellAspect;
      this.pixelRatio = pixelRatio;
      [this.canvas.width, this.canvas.height] = size;
      this.origin = [
        Math.floor((size[0] - this.columns * this.cellWidth) / 2),
        Math.floor((size[1] - this.rows * this.cellHeight) / 2),
      ];
      this.canvas.style.width = `${this.canvas.width / pixelRatio}px`;
      this.canvas.style.height = `${this.canvas.height / pixelRatio}px`;
      this.frame = new ImageData(this.columns * this.cellWidth, this.rows * this.cellHeight);
      this.framePixels = new Uint32Array(this.frame.data.buffer);
      this.startPictures();
      this.painted.fill(-1);
      this.paint();
    }
  }

  // The screen, painted at once: `source()` gives its cells whenever the
  // painter reads them, and nothing else changes them until the next call.
  // The program hands a screen over at most once a frame of its pace, or
  // when it waits, so no frame is wasted; and a desynchronized canvas sends
  // what is drawn on it to the display by itself, without an animation
  // frame of the page's, which would cost the page's compositor a frame too.
  show(source, column, row, sixteenths) {
    this.source = source;
    this.cursor = { index: (row - 1) * this.columns + (column - 1), sixteenths };
    this.paint();
  }

  // The cells that differ from those painted, then the cursor, into the
  // frame's pixels; then the part of the frame that changed onto the canvas,
  // in one piece. Without a GPU one copy of pixels costs the browser less
  // than drawing each cell on the canvas, which it records, replays and
  // snapshots.
  paint() {
    if (this.cellWidth === 0) return;
    const { painted, cursor, paintedCursor } = this;
    const wanted = this.source();
    const cursorMoved =
      cursor.index !== paintedCursor.index || cursor.sixteenths !== paintedCursor.sixteenths;
    if (cursorMoved) {
      painted[paintedCursor.index] = -1;
      painted[cursor.index] = -1;
    }
    const changed = { first: painted.length, last: -1, left: this.columns, right: -1 };
    let cursorCellPainted = false;
    for (let index = 0; index < painted.length; ++index) {
      const cell = wanted[2 * index] | (wanted[2 * index + 1] << 8);
      if (painted[index] === cell) continue;
      this.paintCell(index, cell);
      painted[index] = cell;
      const column = index % this.columns;
      changed.first = Math.min(changed.first, index);
      changed.last = index;
      changed.left = Math.min(changed.left, column);
      changed.right = Math.max(changed.right, column);
      cursorCellPainted ||= index === cursor.index;
    }
    if (cursor.sixteenths !== 0 && cursorCellPainted) this.paintCursor(cursor);
    this.paintedCursor = cursor;
    if (changed.last < 0) return;
    const { cellWidth: width, cellHeight: height } = this;
    const top = Math.floor(changed.first / this.columns) * height;
    const bottom = (Math.floor(changed.last / this.columns) + 1) * height;
    this.context.putImageData(
      this.frame,
      this.origin[0],
      this.origin[1],
      changed.left * width,
      top,
      (changed.right - changed.left + 1) * width,
      bottom - top,
    );
  }

  paintCell(index, cell) {
    const picture = this.picture(cell);
    const { cellWidth: width, cellHeight: height, framePixels } = this;
    const frameWidth = this.frame.width;
    let at = Math.floor(index / this.columns) * height * frameWidth + (index % this.columns) * width;
    for (let from = 0; from < picture.length; from += width, at += frameWidth)
      for (let x = 0; x < width; ++x) framePixels[at + x] = picture[from + x];
  }

  // The cursor fills its sixteenths of the cell from the bottom, in the
  // cell's own colour.
  paintCursor({ index, sixteenths }) {
    const { cellWidth: width, cellHeight: height, framePixels } = this;
    const frameWidth = this.frame.width;
    const attribute = this.source()[2 * index + 1];
    const thickness = Math.max(1, Math.round((height * sixteenths) / 16));
    const colour = this.pixelColours[attribute & 0x0f];
    const left = (index % this.columns) * width;
    const top = Math.floor(index / this.columns) * height + height - thickness;
    for (let y = top; y < top + thickness; ++y)
      framePixels.fill(colour, y * frameWidth + left, y * frameWidth + left + width);
  }

  startPictures() {
    const canvas = document.createElement('canvas');
    canvas.width = this.cellWidth;
    canvas.height = this.cellHeight;
    this.pictureContext = canvas.getContext('2d', { willReadFrequently: true });
    this.pictureContext.font = `${Math.max(
      1,
      Math.floor(Math.min(this.cellHeight * 0.85, this.cellWidth / fontAdvance)),
    )}px ${fontFamily}`;
    this.pictureContext.textAlign = 'center';
    this.pictureContext.textBaseline = 'middle';
    this.pictures = new Map();
  }

  // The pixels of `cell`'s picture, row by row, drawn first if new.
  picture(cell) {
    let picture = this.pictures.get(cell);
    if (picture === undefined) {
      if (this.pictures.size === pictureLimit) this.pictures.clear();
      this.drawCellPicture(cell);
      const { data } = this.pictureContext.getImageData(0, 0, this.cellWidth, this.cellHeight);
      picture = new Uint32Array(data.buffer);
      this.pictures.set(cell, picture);
    }
    return picture;
  }

  // The background is the attribute's high nibble, its bit 7 the
  // background's intensity, as the console shows it.
  drawCellPicture(cell) {
    const context = this.pictureContext;
    const { cellWidth: width, cellHeight: height } = this;
    const glyph = this.glyphs[cell & 0xff];
    const attribute = cell >> 8;
    context.fillStyle = this.colours[attribute >> 4];
    context.fillRect(0, 0, width, height);
    context.fillStyle = this.colours[attribute & 0x0f];
    const arms = lineArms.get(glyph);
    const block = blocks.get(glyph);
    const shade = shades.get(glyph);
    if (arms) {
      drawLines(context, arms, 0, 0, width, height);
    } else if (block) {
      const [left, top, across, down] = block;
      context.fillRect(
        Math.round(left * width),
        Math.round(top * height),
        Math.round(across * width),
        Math.round(down * height),
      );
    } else if (shade) {
      context.globalAlpha = shade;
      context.fillRect(0, 0, width, height);
      context.globalAlpha = 1;
    } else if (glyph !== 0 && glyph !== 0x20) {
      context.fillText(this.characters[cell & 0xff], width / 2, height / 2);
    }
  }
}
