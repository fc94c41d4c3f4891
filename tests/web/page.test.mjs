// The page in a real browser: a complete run ends on the very screen the native
// program leaves for the same second and arguments; a key stops a paced rain;
// the errors show in the terminal; a run starts again; the page opens again
// with its site gone.
//
// Paths, each relative to the repository unless absolute: DECRYPT_WEB_PAGE (the
// page, build-web/page), DECRYPT_FINAL_SCREEN (the native reference,
// build/tests/web/web_final_screen) and DECRYPT_WEB_SCREENSHOTS (where the
// pictures go, build-web/screenshots).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { after, before, test } from 'node:test';

import {
  guard, launchChromium, programEnded, readScreen, repository, rowText, screenShows, serve,
} from './browser.mjs';

const fromRepository = (variable, fallback) => resolve(repository, process.env[variable] ?? fallback);
const pageDirectory = fromRepository('DECRYPT_WEB_PAGE', 'build-web/page');
const finalScreenProgram = fromRepository('DECRYPT_FINAL_SCREEN', 'build/tests/web/web_final_screen');
const screenshots = fromRepository('DECRYPT_WEB_SCREENSHOTS', 'build-web/screenshots');

// The second the native tests pin their runs to, from where they keep it.
const pinnedSecond = Number(execFileSync(finalScreenProgram, ['--pinned-second']).toString());
const targetLine = 'ORBITAL RELAY CONTROL ARRAY';

let server;
let chromium;

before(async () => {
  server = await serve(pageDirectory);
  chromium = await launchChromium();
});

after(async () => {
  await chromium?.close();
  server?.stop();
});

// A page on `query`, its clock standing still at the pinned second when
// asked (timers and the monotonic clock run on).
async function openPage(query, { pinClock = false } = {}) {
  const page = await chromium.browser.newPage();
  const problems = await guard(page, server.origin);
  if (pinClock)
    await page.evaluateOnNewDocument((second) => { Date.now = () => second * 1000; }, pinnedSecond);
  await page.goto(`${server.origin}/index.html?${query}`);
  return { page, problems };
}

async function pageState(page) {
  return page.evaluate(() => ({
    caption: document.getElementById('caption').textContent,
    ended: !document.getElementById('status').hidden,
    exitStatus: window.decryptPage.exitStatus,
  }));
}

// Main-thread time and the renderer process's processor time over `action`.
async function cpuDuring(page, action) {
  const metrics = await page.createCDPSession();
  await metrics.send('Performance.enable');
  const system = await chromium.browser.target().createCDPSession();
  const taskSeconds = async () =>
    (await metrics.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const rendererSeconds = async () =>
    (await system.send('SystemInfo.getProcessInfo')).processInfo
      .filter((process) => process.type === 'renderer')
      .reduce((sum, process) => sum + process.cpuTime, 0);
  const [taskBefore, rendererBefore, started] = [await taskSeconds(), await rendererSeconds(), performance.now()];
  await action();
  const seconds = (performance.now() - started) / 1000;
  const share = (used) => `${(100 * used / seconds).toFixed(1)} %`;
  return `${seconds.toFixed(1)} s: main thread busy ${share(await taskSeconds() - taskBefore)}, ` +
         `renderer processes ${share(await rendererSeconds() - rendererBefore)} of one core`;
}

// A blank's foreground cannot be seen, and erasing leaves the terminal's
// default there: blanks are compared by background alone.
const visible = ([glyph, foreground, background]) => [glyph, glyph === 0x20 ? 'any' : foreground, background];

function differingCells(shown, expected) {
  const differences = [];
  expected.forEach((row, y) => row.forEach((cell, x) => {
    if (JSON.stringify(visible(shown[y][x])) !== JSON.stringify(visible(cell)))
      differences.push(`column ${x + 1}, row ${y + 1}: page ${JSON.stringify(shown[y][x])}, ` +
                       `native ${JSON.stringify(cell)}`);
  }));
  return differences;
}

test('a complete run ends on the native program\'s screen for the same second', async (t) => {
  const args = ['10', '11', '14', '500', 'ORCA'];
  const expected = JSON.parse(execFileSync(finalScreenProgram, [
    resolve(pageDirectory, 'hosts.dat'), String(pinnedSecond), ...args,
  ]).toString()).rows;

  const started = performance.now();
  const { page, problems } = await openPage(
    'rain=10&panel=11&lock=14&chance=500&code=ORCA&speed=max', { pinClock: true });
  await screenShows(page, targetLine);
  t.diagnostic(`target panel ${(performance.now() - started).toFixed(0)} ms after the page was asked for ` +
               '(the program pauses a second before it)');
  await page.keyboard.press('Enter');
  await screenShows(page, 'DECRYPT DONE');
  // An arrow closes the run and leaves the panel: it arrived as an arrow.
  await page.keyboard.press('ArrowUp');
  await programEnded(page);

  const differences = differingCells(await readScreen(page), expected);
  assert.deepEqual(differences.slice(0, 10), [], `${differences.length} cells differ`);
  assert.deepEqual(await pageState(page), {
    caption: `DECRYPT_SPEED=max decrypt ${args.join(' ')}`, ended: true, exitStatus: 0,
  });
  assert.deepEqual(problems, []);
  mkdirSync(screenshots, { recursive: true });
  const { x, y, width, height } = await (await page.$('main')).boundingBox();
  const margin = 16;
  await page.screenshot({
    path: resolve(screenshots, 'page.png'),
    clip: { x: x - margin, y: y - margin, width: width + 2 * margin, height: height + 2 * margin },
  });
  await page.close();
});

test('a key stops a rain at the standard pace: the halted panel, then a closing key', async (t) => {
  const { page, problems } = await openPage('rain=2&panel=15&lock=10&chance=10000&code=ORCA');
  await screenShows(page, targetLine);
  await page.keyboard.press('Enter');
  await screenShows(page, targetLine, { shown: false });
  await screenShows(page, /[01]/);  // the rain is falling
  t.diagnostic(`paced rain, ${await cpuDuring(page, () => new Promise((done) => setTimeout(done, 2000)))}`);
  await page.keyboard.press('x');
  await screenShows(page, 'DECRYPTION HALTED');
  // The stopping key was the first of two; a character key clears the screen.
  await page.keyboard.press('y');
  await programEnded(page);

  const rows = await readScreen(page);
  assert.deepEqual(rows.map((_, y) => rowText(rows, y).trim()).filter((text) => text !== ''), []);
  assert.equal((await pageState(page)).exitStatus, 0);
  assert.deepEqual(problems, []);
  await page.close();
});

const errorCases = [
  { name: 'a code of three characters', query: 'code=ABC',
    message: 'ERROR: Incorrect target code, must be four characters.' },
  { name: 'a directory file that is not there', query: 'code=ORCA&hosts=missing.dat',
    message: 'Error: hosts.dat not found.', notFound: 1 },
  // Never fetched: the program finds no file.
  { name: 'a directory file on another site', query: 'code=ORCA&hosts=http://example.com/hosts.dat',
    message: 'Error: hosts.dat not found.', caption: 'http://example.com/hosts.dat is not on this site' },
];

const isNotFound = (problem) => problem.includes('status of 404');

for (const { name, query, message, caption, notFound = 0 } of errorCases) {
  test(`an error shows in the terminal: ${name}`, async () => {
    const { page, problems } = await openPage(query);
    await programEnded(page);
    const rows = await readScreen(page);
    assert.equal(rowText(rows, 0).trimEnd(), message);
    const state = await pageState(page);
    assert.equal(state.exitStatus, 0);
    if (caption) assert.match(state.caption, new RegExp(caption.replaceAll('.', '\\.')));
    assert.equal(problems.filter(isNotFound).length, notFound);
    assert.deepEqual(problems.filter((problem) => !isNotFound(problem)), []);
    await page.close();
  });
}

test('run again starts the program afresh', async () => {
  const { page, problems } = await openPage('code=ABC');
  await programEnded(page);
  await page.click('#again');
  await page.waitForFunction(() => window.decryptPage.runs === 2 && window.decryptPage.phase === 'ended');
  const rows = await readScreen(page);
  assert.equal(rowText(rows, 0).trimEnd(), 'ERROR: Incorrect target code, must be four characters.');
  assert.equal(rowText(rows, 1).trim(), '', 'the terminal was cleared between the runs');
  assert.deepEqual(problems, []);
  await page.close();
});

test('the page opens again once its site has gone', async () => {
  // A site of its own, so that stopping it leaves the other tests theirs.
  const site = await serve(pageDirectory);
  const page = await chromium.browser.newPage();
  await page.goto(`${site.origin}/index.html?speed=max`);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60_000 });
  await screenShows(page, targetLine);
  site.stop();
  await page.reload();
  await screenShows(page, targetLine);
  assert.equal((await pageState(page)).caption, 'DECRYPT_SPEED=max decrypt 0 0 0 0 ORCA');
  await page.close();
});
