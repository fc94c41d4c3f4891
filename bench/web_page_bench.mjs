// The browser page in Debian's headless chromium with software rendering
// (--disable-gpu): the main thread's busy share of the wall time, and its
// script, layout and style shares, over 5 s of a rain at the standard pace and
// 5 s idle at the target panel's key prompt, from the DevTools protocol's
// performance metrics, beside the processor time of all the browser's
// processes; the page's start-up (the address asked for to the
// program's first screen) and its size, raw and compressed.
//
//   node bench/web_page_bench.mjs [PAGE_DIR] [--runs N]
//
// PAGE_DIR is build-web/page unless given. The schedule is the program's own
// (the target panel a second after the start, the rain a second after its key),
// so an older page with the same phases can be measured the same way.
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchChromium, mainThreadDuring, repository, serve } from '../testing/browser.mjs';

const args = process.argv.slice(2);
const runsAt = args.indexOf('--runs');
const runs = runsAt >= 0 ? Number(args.splice(runsAt, 2)[1]) : 3;
const pageDirectory = resolve(repository, args[0] ?? 'build-web/page');

const measuredMs = 5000;
const programPauseMs = 1000; // before the target panel, and before the rain
const settleMs = 500; // beyond the pause, for the page to catch up
const viewports = [
  { name: 'window 1280x800', width: 1280, height: 800, deviceScaleFactor: 1 },
  {
    name: 'phone 390x844 at 3x',
    width: 390,
    height: 844,
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
  },
];
const query = 'rain=2&panel=15&lock=10&chance=10000&code=ORCA';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percent = (share) => `${(100 * share).toFixed(1)} %`;
const bytes = (count) => count.toLocaleString('en-US');

function pageSize() {
  let raw = 0;
  let compressed = 0;
  const lines = [];
  for (const name of readdirSync(pageDirectory).sort()) {
    const content = readFileSync(resolve(pageDirectory, name));
    const gzipped = gzipSync(content, { level: 9 }).length;
    raw += content.length;
    compressed += gzipped;
    lines.push(
      `  ${name.padEnd(14)} ${bytes(content.length).padStart(9)} B, ${bytes(gzipped).padStart(8)} B gzipped`,
    );
  }
  lines.push(
    `  ${'the page'.padEnd(14)} ${bytes(raw).padStart(9)} B, ${bytes(compressed).padStart(8)} B gzipped`,
  );
  return lines.join('\n');
}

async function measureOnce(chromium, origin, viewport) {
  const page = await chromium.browser.newPage();
  await page.emulate({ viewport, userAgent: await chromium.browser.userAgent() });
  await page.goto(`${origin}/index.html?${query}`);
  await page.waitForFunction(() => window.decryptPage?.phase === 'running', { timeout: 60_000 });
  await sleep(programPauseMs + settleMs);
  const idle = await mainThreadDuring(page, () => sleep(measuredMs));
  await page.keyboard.press('Enter');
  await sleep(programPauseMs + settleMs);
  const rain = await mainThreadDuring(page, () => sleep(measuredMs));
  const startUp = await page.evaluate(() => window.decryptPage.firstScreenAt ?? null);
  await page.close();
  return { idle, rain, startUp };
}

function summary(results, phase) {
  const of = (name) => percent(median(results.map((result) => result[phase][name])));
  return (
    `busy ${of('busy')} (script ${of('script')}, layout ${of('layout')}, style ${of('style')}); ` +
    `all the browser's processes ${of('processes')} of a core`
  );
}

const server = await serve(pageDirectory);
const chromium = await launchChromium();
try {
  console.log(`The page in ${pageDirectory}:\n${pageSize()}`);
  console.log(`Main thread over ${measuredMs / 1000} s, median of ${runs} runs:`);
  const startUps = [];
  for (const viewport of viewports) {
    const results = [];
    for (let run = 0; run < runs; ++run) results.push(await measureOnce(chromium, server.origin, viewport));
    startUps.push(...results.map((result) => result.startUp).filter((ms) => ms !== null));
    console.log(`  ${viewport.name}: paced rain ${summary(results, 'rain')}`);
    console.log(`  ${' '.repeat(viewport.name.length)}  idle at a prompt ${summary(results, 'idle')}`);
  }
  if (startUps.length > 0)
    console.log(
      `Start-up, the address asked for to the program's first screen: median ${median(startUps).toFixed(0)} ms ` +
        `(the target panel follows a second later)`,
    );
} finally {
  await chromium.close();
  server.stop();
}
