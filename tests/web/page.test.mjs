// The page in a real browser: a complete run and a halted one end on the very
// screen the native program leaves for the same second and arguments, cell for
// cell and colour for colour, and the canvas shows those cells; a megabyte
// pasted during the rain halts it as a key would; the speed warning stands
// under the screen; a phone-sized screen fits and a tap is a key; held
// upright, a phone is asked to turn for a larger screen; box lines fall on
// whole display pixels at any density; a click or a tap
// on the screen is one key, and a click beside it only gives the screen the
// focus, which leaves the keys with the program; an abnormal end offers a
// new run; the errors show; opened from a file it says it must be served;
// screen readers hear the panels; the page opens again with its site gone,
// its cache holding each file once.
//
// Paths, each relative to the repository unless absolute: DECRYPT_WEB_PAGE (the
// page, build-web/page), DECRYPT_FINAL_SCREEN (the native reference,
// build/tests/web/web_final_screen) and DECRYPT_WEB_SCREENSHOTS (where the
// pictures go, build-web/screenshots).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import {
  guard,
  launchChromium,
  programEnded,
  readScreen,
  readText,
  repository,
  screenShows,
  serve,
} from '../../testing/browser.mjs';

const fromRepository = (variable, fallback) => resolve(repository, process.env[variable] ?? fallback);
const pageDirectory = fromRepository('DECRYPT_WEB_PAGE', 'build-web/page');
const finalScreenProgram = fromRepository('DECRYPT_FINAL_SCREEN', 'build/tests/web/web_final_screen');
const screenshots = fromRepository('DECRYPT_WEB_SCREENSHOTS', 'build-web/screenshots');

// The second the native tests pin their runs to, from where they keep it.
const pinnedSecond = Number(execFileSync(finalScreenProgram, ['--pinned-second']).toString());
const targetLine = 'ORBITAL RELAY CONTROL ARRAY';
const pacedRain = 'rain=2&panel=15&lock=10&chance=10000&code=ORCA';
const wide = { width: 1280, height: 800, deviceScaleFactor: 1 };
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

let server;
let chromium;

before(async () => {
  server = await serve(pageDirectory);
  chromium = await launchChromium();
  mkdirSync(screenshots, { recursive: true });
});

after(async () => {
  await chromium?.close();
  server?.stop();
});

// A page on `query`, its clock standing still at the pinned second when
// asked (timers and the monotonic clock run on).
async function openPage(query, { pinClock = false, viewport = wide } = {}) {
  const page = await chromium.browser.newPage();
  const problems = await guard(page, server.origin);
  await page.emulate({ viewport, userAgent: await chromium.browser.userAgent() });
  if (pinClock)
    await page.evaluateOnNewDocument((second) => {
      Date.now = () => second * 1000;
    }, pinnedSecond);
  await page.goto(`${server.origin}/index.html?${query}`);
  return { page, problems };
}

async function pageState(page) {
  return page.evaluate(() => ({
    caption: document.getElementById('caption').textContent,
    messages: document.getElementById('messages').hidden
      ? null
      : document.getElementById('messages').textContent,
    status: document.getElementById('status').hidden
      ? null
      : document.getElementById('status-text').textContent,
    exitStatus: window.decryptPage.exitStatus,
    failure: window.decryptPage.failure,
  }));
}

const nativeScreen = (args, panelKey) =>
  JSON.parse(
    execFileSync(finalScreenProgram, [
      resolve(pageDirectory, 'hosts.dat'),
      String(pinnedSecond),
      ...args,
      panelKey,
    ]).toString(),
  ).rows;

function differingCells(shown, expected) {
  const differences = [];
  expected.forEach((row, y) =>
    row.forEach((cell, x) => {
      if (JSON.stringify(shown[y][x]) !== JSON.stringify(cell))
        differences.push(
          `column ${x + 1}, row ${y + 1}: page ${JSON.stringify(shown[y][x])}, ` +
            `native ${JSON.stringify(cell)}`,
        );
    }),
  );
  return differences;
}

// What the canvas shows in a cell: how many of its pixels are in its
// foreground and background colours, and the colour at a few points
// (fractions of the cell's width and height). The screen is 80 by 25 cells
// of whole pixels, so a cell is the canvas's width and height divided so.
function cellPixels(page, column, row, points) {
  return page.evaluate(
    (x, y, at) => {
      const canvas = document.getElementById('screen');
      const width = canvas.width / 80;
      const height = canvas.height / 25;
      const { colours } = window.decryptPage;
      const attribute = window.decryptPage.cells()[y][x][1];
      const pixels = canvas.getContext('2d').getImageData(x * width, y * height, width, height).data;
      const colourAt = (i) =>
        `#${[0, 1, 2].map((c) => pixels[4 * i + c].toString(16).padStart(2, '0')).join('')}`;
      const count = (colour) =>
        Array.from({ length: width * height }, (_, i) => colourAt(i)).filter((c) => c === colour).length;
      return {
        foreground: count(colours[attribute & 0x0f]),
        background: count(colours[attribute >> 4]),
        all: width * height,
        at: at.map(([fx, fy]) =>
          colourAt(
            Math.min(height - 1, Math.floor(fy * height)) * width +
              Math.min(width - 1, Math.floor(fx * width)),
          ),
        ),
      };
    },
    column - 1,
    row - 1,
    points,
  );
}

const glyphAt = (rows, byte) => {
  for (const [y, row] of rows.entries()) {
    const x = row.findIndex(([glyph]) => glyph === byte);
    if (x >= 0) return { column: x + 1, row: y + 1 };
  }
  return null;
};

test("a complete run ends on the native program's screen, painted on the canvas", async (t) => {
  const args = ['10', '11', '14', '500', 'ORCA'];
  const expected = nativeScreen(args, 'enter');
  const started = performance.now();
  const { page, problems } = await openPage('rain=10&panel=11&lock=14&chance=500&code=ORCA&speed=max', {
    pinClock: true,
  });
  await screenShows(page, targetLine);
  t.diagnostic(
    `target panel ${(performance.now() - started).toFixed(0)} ms after the page was asked for ` +
      '(the program pauses a second before it)',
  );
  await page.keyboard.press('Enter');
  await screenShows(page, 'DECRYPT DONE');
  // An arrow closes the run and leaves the panel: it arrived as an arrow.
  await page.keyboard.press('ArrowUp');
  await programEnded(page);

  const shown = await readScreen(page);
  const differences = differingCells(shown, expected);
  assert.deepEqual(differences.slice(0, 10), [], `${differences.length} cells differ`);
  assert.deepEqual(await pageState(page), {
    caption: `DECRYPT_SPEED=max decrypt ${args.join(' ')}`,
    messages: null,
    status: 'The program has ended.',
    exitStatus: 0,
    failure: null,
  });

  // The box's top-left corner: its lines reach the cell's right and bottom
  // edges through the middle, in the panel's light cyan, and leave the
  // top-left corner of the cell in the background.
  const corner = glyphAt(shown, 0xda);
  const cornerPixels = await cellPixels(page, corner.column, corner.row, [
    [0.99, 0.5],
    [0.5, 0.99],
    [0.05, 0.05],
  ]);
  assert.deepEqual(cornerPixels.at, ['#55ffff', '#55ffff', '#000000']);
  // A horizontal line runs from edge to edge, so neighbours join.
  const line = glyphAt(shown, 0xc4);
  assert.deepEqual(
    (
      await cellPixels(page, line.column, line.row, [
        [0, 0.5],
        [0.99, 0.5],
      ])
    ).at,
    ['#55ffff', '#55ffff'],
  );
  // A locked column's full block fills its cell; a letter and a digit are
  // drawn in their own colour on their background.
  const block = glyphAt(shown, 0xdb);
  const blockPixels = await cellPixels(page, block.column, block.row, []);
  assert.equal(blockPixels.foreground, blockPixels.all);
  for (const byte of ['D'.charCodeAt(0), '0'.charCodeAt(0)]) {
    const at = glyphAt(shown, byte);
    const pixels = await cellPixels(page, at.column, at.row, []);
    assert.ok(
      pixels.foreground > 0 && pixels.background > 0,
      `glyph ${byte} at ${JSON.stringify(at)}: ${JSON.stringify(pixels)}`,
    );
  }
  // Served, the page has no word of how to serve it.
  assert.equal(await page.$('#served-only'), null);
  assert.deepEqual(problems, []);
  await page.screenshot({ path: resolve(screenshots, 'page-wide.png') });
  await page.close();
});

test("a run halted at the target panel ends on the native program's screen; each panel is spoken", async () => {
  const args = ['2', '15', '10', '1000', 'ORCA'];
  const expected = nativeScreen(args, 'up');
  const { page, problems } = await openPage('rain=2&panel=15&lock=10&chance=1000&code=ORCA', {
    pinClock: true,
  });
  await screenShows(page, targetLine);
  // Screen readers hear each panel's words, politely.
  const spoken = () =>
    page.$eval('#spoken', (region) => [region.getAttribute('aria-live'), region.textContent]);
  assert.deepEqual(await spoken(), [
    'polite',
    [
      'ORBITAL RELAY CONTROL ARRAY',
      'Geostationary slot 112° east',
      'Operator: Tethys Comms Consortium',
      'Uplink 14.2 GHz encrypted',
    ].join('\n'),
  ]);
  // An arrow's second half is still waiting when the rain begins.
  await page.keyboard.press('ArrowUp');
  await screenShows(page, 'DECRYPTION HALTED');
  await page.waitForFunction(() => document.getElementById('spoken').textContent === 'DECRYPTION HALTED');
  await page.keyboard.press('ArrowUp');
  await programEnded(page);
  const differences = differingCells(await readScreen(page), expected);
  assert.deepEqual(differences.slice(0, 10), [], `${differences.length} cells differ`);
  assert.equal((await pageState(page)).exitStatus, 0);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a megabyte pasted during the rain halts it as a key would, and the run ends', async () => {
  const { page, problems } = await openPage(pacedRain);
  await screenShows(page, targetLine);
  await page.keyboard.press('Enter');
  await screenShows(page, targetLine, { shown: false });
  await screenShows(page, /[01]/);
  const pasted = 'decrypt '.repeat(128 * 1024);
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    document.activeElement.dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }),
    );
  }, pasted);
  // The first pasted key halts the rain, the second closes the halted run.
  await programEnded(page);
  const { prompts, dropped, capacity } = await page.evaluate(() => ({
    prompts: window.decryptPage.prompts,
    dropped: window.decryptPage.queue.dropped,
    capacity: window.decryptPage.queue.capacity,
  }));
  assert.ok(
    prompts.some((words) => words === 'DECRYPTION HALTED'),
    JSON.stringify(prompts),
  );
  assert.equal(dropped, pasted.length - capacity, 'what did not fit was dropped');
  assert.deepEqual(
    (await readText(page)).filter((line) => line.trim() !== ''),
    [],
    'a closing key with a character clears the screen',
  );
  assert.equal((await pageState(page)).exitStatus, 0);
  assert.deepEqual(problems, []);
  await page.close();
});

for (const speed of ['bogus', '0', '1e9']) {
  test(`the speed warning stands under the screen for the whole run: speed=${speed}`, async () => {
    const { page, problems } = await openPage(`speed=${speed}`);
    // The target panel is drawn after the screen was cleared.
    await screenShows(page, targetLine);
    const state = await pageState(page);
    assert.equal(
      state.messages,
      'decrypt: DECRYPT_SPEED takes a number from 0.001 to 1000000 ' +
        '(2 is twice as fast, 0.5 half as fast) or max; using the standard pace',
    );
    assert.equal(state.caption, `DECRYPT_SPEED=${speed} decrypt 10 11 14 500 ORCA`);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// The screen's box on the page, in CSS pixels.
const screenBox = (page) =>
  page.evaluate(() => {
    const { left, right, top, bottom, width, height } = document
      .getElementById('screen')
      .getBoundingClientRect();
    return {
      left,
      right,
      top,
      bottom,
      width,
      height,
      viewport: [window.innerWidth, window.innerHeight],
      scrollWidth: document.documentElement.scrollWidth,
      scrollHeight: document.documentElement.scrollHeight,
    };
  });

function assertFits(box, fills) {
  const [width, height] = box.viewport;
  assert.ok(
    box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height,
    `the screen is inside the window: ${JSON.stringify(box)}`,
  );
  assert.ok(box.scrollWidth <= width && box.scrollHeight <= height, `no scrolling: ${JSON.stringify(box)}`);
  assert.ok(
    Math.abs(box.width / box.height - 80 / 50) < 0.01,
    `the screen keeps its shape: ${JSON.stringify(box)}`,
  );
  assert.ok(fills(box), `the screen fills the window: ${JSON.stringify(box)}`);
}

test('a phone-sized screen fits, a tap starts the rain, and a turn refits it', async () => {
  const { page, problems } = await openPage(pacedRain, { viewport: phone });
  await screenShows(page, targetLine);
  const upright = await screenBox(page);
  assertFits(upright, (box) => box.width > 0.9 * box.viewport[0]);
  await page.screenshot({ path: resolve(screenshots, 'page-phone.png') });
  await page.touchscreen.tap(upright.left + upright.width / 2, upright.top + upright.height / 2);
  await screenShows(page, targetLine, { shown: false });
  await screenShows(page, /[01]/);

  await page.emulate({
    viewport: { ...phone, width: phone.height, height: phone.width, isLandscape: true },
    userAgent: await chromium.browser.userAgent(),
  });
  await page.waitForFunction(
    (uprightWidth) => document.getElementById('screen').getBoundingClientRect().width !== uprightWidth,
    {},
    upright.width,
  );
  assertFits(await screenBox(page), (box) => box.height > 0.5 * box.viewport[1]);
  assert.deepEqual(problems, []);
  await page.close();
});

// Where the phone's width holds the screen small, a line says how to grow
// it; the screen is then as large as whole device pixels per cell allow: a
// cell one device pixel wider would not fit the window.
const turnCases = [
  { name: 'a phone held upright', viewport: phone, hint: true, picture: 'page-phone-upright.png' },
  {
    name: 'a phone on its side',
    viewport: { ...phone, width: phone.height, height: phone.width, isLandscape: true },
    hint: false,
    picture: 'page-phone-sideways.png',
  },
  { name: 'a desktop window', viewport: wide, hint: false, picture: 'page-desktop.png' },
];

for (const { name, viewport, hint, picture } of turnCases) {
  test(`the hint to turn the phone: ${name}`, async () => {
    const { page, problems } = await openPage(pacedRain, { viewport });
    await screenShows(page, targetLine);
    const shown = await page.evaluate(() => {
      const line = document.getElementById('turn-hint');
      const canvas = document.getElementById('screen');
      return {
        hint: line.checkVisibility() ? line.textContent : null,
        cell: Math.floor(canvas.width / 80),
        window: window.innerWidth * window.devicePixelRatio,
      };
    });
    assert.equal(shown.hint, hint ? 'Turn the phone sideways for a larger screen.' : null);
    if (hint) assert.ok((shown.cell + 1) * 80 > shown.window, JSON.stringify(shown));
    assert.deepEqual(problems, []);
    await page.screenshot({ path: resolve(screenshots, picture) });
    await page.close();
  });
}

// The screen at a display's density, in the display's own pixels (a
// screenshot's): through the middle of a box's horizontal line, top to
// bottom, and of its vertical line, left to right, only the line's colour and
// its background; a line smeared over the display's pixels would blend them.
// The density is the display's own, or emulated as a desktop browser's
// device mode does it.
const densityCases = [
  { name: 'a desktop window', ratio: 1, emulated: true, width: 1280, height: 800 },
  { name: 'twice the density', ratio: 2, emulated: false, width: 1280, height: 800 },
  { name: "a phone's three times, emulated", ratio: 3, emulated: true, width: 390, height: 844 },
  { name: "three times, the display's own", ratio: 3, emulated: false, width: 844, height: 390 },
  { name: 'a fractional 2.625, emulated', ratio: 2.625, emulated: true, width: 412, height: 915 },
  { name: "a fractional 2.625, the display's own", ratio: 2.625, emulated: false, width: 915, height: 412 },
];

// The colours met crossing the middle of the first cell that holds `glyph`,
// along (`across` true) or down it, a cell's width or height of them, less
// two pixels at either end.
function coloursCrossing(page, png, glyph, across) {
  return page.evaluate(
    async (source, wanted, horizontal) => {
      const picture = new Image();
      picture.src = source;
      await picture.decode();
      const canvas = new OffscreenCanvas(picture.width, picture.height);
      const drawn = canvas.getContext('2d');
      drawn.drawImage(picture, 0, 0);
      const scale = picture.width / window.innerWidth;
      const screen = document.getElementById('screen');
      const box = screen.getBoundingClientRect();
      const cell = Math.floor(screen.width / 80) / window.devicePixelRatio;
      const rows = window.decryptPage.cells();
      const row = rows.findIndex((cells) => cells.some(([byte]) => byte === wanted));
      const column = rows[row].findIndex(([byte]) => byte === wanted);
      const middle = [
        (box.left + box.width / 2 + (column - 39.5) * cell) * scale,
        (box.top + box.height / 2 + (row - 12) * 2 * cell) * scale,
      ];
      const reach = (horizontal ? cell : 2 * cell) * scale * 0.5 - 2;
      const [x, y, width, height] = horizontal
        ? [middle[0] - reach, middle[1], 2 * reach, 1]
        : [middle[0], middle[1] - reach, 1, 2 * reach];
      const pixels = drawn.getImageData(
        Math.round(x),
        Math.round(y),
        Math.round(width),
        Math.round(height),
      ).data;
      const seen = new Set();
      for (let at = 0; at < pixels.length; at += 4)
        seen.add(`#${[0, 1, 2].map((c) => pixels[at + c].toString(16).padStart(2, '0')).join('')}`);
      return [...seen].sort();
    },
    `data:image/png;base64,${png}`,
    glyph,
    across,
  );
}

for (const { name, ratio, emulated, width, height } of densityCases) {
  test(`box lines fall on whole display pixels: ${name}`, async () => {
    const display = emulated ? null : await launchChromium({ display: { ratio, width, height } });
    const browser = display?.browser ?? chromium.browser;
    const page = await browser.newPage();
    try {
      const problems = await guard(page, server.origin);
      if (emulated)
        await page.emulate({
          viewport: { width, height, deviceScaleFactor: ratio, isMobile: ratio > 1, hasTouch: ratio > 1 },
          userAgent: await browser.userAgent(),
        });
      await page.goto(`${server.origin}/index.html?${pacedRain}`);
      await screenShows(page, targetLine);
      // Settled: the screen fitted to the window, and fitted again in the
      // frame after if the browser said its pixels fall elsewhere.
      await page.evaluate(
        () => new Promise((settled) => requestAnimationFrame(() => requestAnimationFrame(settled))),
      );
      assert.equal(await page.evaluate(() => window.devicePixelRatio), ratio);
      const png = await page.screenshot({ encoding: 'base64' });
      // The panel's box, in white on black.
      assert.deepEqual(await coloursCrossing(page, png, 0xc4, false), ['#000000', '#ffffff']);
      assert.deepEqual(await coloursCrossing(page, png, 0xb3, true), ['#000000', '#ffffff']);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
      await display?.close();
    }
  });
}

test('a click beside the screen leaves the keys with the program, the focus shows, Ctrl+C goes on', async () => {
  const { page, problems } = await openPage(pacedRain);
  await screenShows(page, targetLine);
  const box = await screenBox(page);
  await page.mouse.click(box.left / 2, box.top + 10); // the black beside the screen
  await page.click('#caption');
  const focus = await page.evaluate(() => ({
    id: document.activeElement.id,
    outline: getComputedStyle(document.activeElement).outlineStyle,
  }));
  assert.deepEqual(focus, { id: 'screen', outline: 'solid' });
  // At a key prompt Ctrl+C is a key like any other.
  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  await screenShows(page, targetLine, { shown: false });
  await screenShows(page, /[01]/);
  assert.deepEqual(problems, []);
  await page.close();
});

// Where a press lands: the screen's middle, or the black beside it.
const pressCases = [
  {
    name: 'a mouse click on the screen goes on',
    viewport: wide,
    press: 'click',
    where: 'screen',
    goesOn: true,
  },
  { name: 'a tap on the screen goes on, once', viewport: phone, press: 'tap', where: 'screen', goesOn: true },
  {
    name: 'a mouse click beside the screen only takes the focus',
    viewport: wide,
    press: 'click',
    where: 'beside',
    goesOn: false,
  },
];

for (const { name, viewport, press, where, goesOn } of pressCases) {
  test(`a press: ${name}`, async () => {
    const { page, problems } = await openPage(pacedRain, { viewport });
    await screenShows(page, targetLine);
    // The focus elsewhere, to see a press bring it back.
    await page.evaluate(() => document.activeElement.blur());
    const box = await screenBox(page);
    const x = where === 'screen' ? box.left + box.width / 2 : box.left / 2;
    const y = box.top + box.height / 2;
    if (press === 'tap') await page.touchscreen.tap(x, y);
    else await page.mouse.click(x, y);
    if (goesOn) {
      await screenShows(page, targetLine, { shown: false });
      await screenShows(page, /[01]/);
    }
    const pressed = await page.evaluate(() => ({
      focus: document.activeElement.id,
      handed: window.decryptPage.queue.handed,
      target: window.decryptPage.text().some((line) => line.includes('ORBITAL RELAY CONTROL ARRAY')),
    }));
    assert.deepEqual(pressed, { focus: 'screen', handed: goesOn ? 1 : 0, target: !goesOn });
    assert.deepEqual(problems, []);
    await page.close();
  });
}

test('an abnormal end says so in one line and offers a new run', async () => {
  const { page, problems } = await openPage(pacedRain);
  await screenShows(page, targetLine);
  // The page's next look at a key's modifiers throws: a built-in called on
  // nothing, so the error is the page's own, as a real fault's would be. The
  // key is one that does nothing to the button the end puts the focus on.
  await page.evaluate(() => {
    KeyboardEvent.prototype.getModifierState = Array.prototype.pop.bind(null);
  });
  await page.keyboard.press('x');
  await programEnded(page);
  const state = await pageState(page);
  assert.equal(
    state.status,
    'The program stopped unexpectedly (Uncaught TypeError: Cannot convert undefined or null to object).',
  );
  assert.equal(state.exitStatus, null);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
  await page.keyboard.press('Enter'); // the focused Run again
  await page.waitForFunction(() => window.decryptPage.runs === 2);
  await screenShows(page, targetLine);
  assert.deepEqual(problems, []);
  await page.close();
});

const errorCases = [
  {
    name: 'a code of three characters',
    query: 'code=ABC',
    message: 'ERROR: Incorrect target code, must be four characters.',
  },
  {
    name: 'a directory file that is not there',
    query: 'code=ORCA&hosts=missing.dat',
    message: 'Error: hosts.dat not found.',
    notFound: 1,
  },
  // Never fetched: the program finds no file.
  {
    name: 'a directory file on another site',
    query: 'code=ORCA&hosts=http://example.com/hosts.dat',
    message: 'Error: hosts.dat not found.',
    caption: 'http://example.com/hosts.dat is not on this site',
  },
];

const isNotFound = (problem) => problem.includes('status of 404');

for (const { name, query, message, caption, notFound = 0 } of errorCases) {
  test(`an error shows on the screen: ${name}`, async () => {
    const { page, problems } = await openPage(query);
    await programEnded(page);
    assert.equal((await readText(page))[0].trimEnd(), message);
    const state = await pageState(page);
    assert.equal(state.exitStatus, 0);
    if (caption) assert.match(state.caption, new RegExp(caption.replaceAll('.', '\\.')));
    assert.equal(problems.filter(isNotFound).length, notFound);
    assert.deepEqual(
      problems.filter((problem) => !isNotFound(problem)),
      [],
    );
    await page.close();
  });
}

test('run again starts the program afresh', async () => {
  const { page, problems } = await openPage('code=ABC');
  await programEnded(page);
  await page.click('#again');
  await page.waitForFunction(() => window.decryptPage.runs === 2 && window.decryptPage.phase === 'ended');
  const text = await readText(page);
  assert.equal(text[0].trimEnd(), 'ERROR: Incorrect target code, must be four characters.');
  assert.equal(text[1].trim(), '', 'the screen was cleared between the runs');
  assert.deepEqual(problems, []);
  await page.close();
});

test('opened from a file, the page says it must be served and where to read how', async () => {
  const page = await chromium.browser.newPage();
  const fileOf = (name) => pathToFileURL(resolve(pageDirectory, name)).href;
  await page.goto(fileOf('index.html'));
  await page.waitForFunction(
    () => getComputedStyle(document.getElementById('served-only')).visibility === 'visible',
    { timeout: 30_000 },
  );
  const shown = await page.evaluate(() => ({
    note: document.getElementById('served-only').innerText.replace(/\s+/g, ' '),
    readme: document.querySelector('#served-only a').href,
    failed: document.body.innerText.includes('Failed to fetch'),
  }));
  assert.deepEqual(shown, {
    note:
      'Opened from a file, the page cannot start: it must be served by a web server. ' +
      'README.txt, beside index.html, shows how (python3 -m http.server).',
    readme: fileOf('README.txt'),
    failed: false,
  });
  await page.screenshot({ path: resolve(screenshots, 'page-from-a-file.png') });
  await page.close();
});

test('the page opens again once its site has gone, its cache one entry per file', async () => {
  // A site of its own, so that stopping it leaves the other tests theirs.
  const site = await serve(pageDirectory);
  const page = await chromium.browser.newPage();
  await page.goto(`${site.origin}/index.html?speed=max`);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60_000 });
  for (const query of ['speed=max', 'rain=3&code=ABC', 'panel=9&hosts=hosts.dat']) {
    await page.goto(`${site.origin}/index.html?${query}`);
    await page.waitForFunction(
      () => window.decryptPage?.phase === 'running' || window.decryptPage?.phase === 'ended',
    );
  }
  const kept = await page.evaluate(async () =>
    (await (await caches.open('decrypt-page')).keys()).map((request) => request.url),
  );
  const files = kept.map((url) => new URL(url).pathname).sort();
  assert.deepEqual(files, [
    '/',
    '/address.js',
    '/decrypt.js',
    '/decrypt.wasm',
    '/fitting.js',
    '/hosts.dat',
    '/index.html',
    '/key_input.js',
    '/page.js',
    '/program.js',
    '/screen_painter.js',
    '/spoken.js',
  ]);
  assert.ok(
    kept.every((url) => !url.includes('?')),
    JSON.stringify(kept),
  );

  site.stop();
  await page.goto(`${site.origin}/index.html?rain=5&speed=max`);
  await screenShows(page, targetLine);
  assert.equal((await pageState(page)).caption, 'DECRYPT_SPEED=max decrypt 5 11 14 500 ORCA');
  await page.close();
});
