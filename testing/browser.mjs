// What the page's browser tests and its benchmark share: the page served on a
// loopback port, Debian's chromium under puppeteer-core (this folder's npm
// dependencies; nothing is downloaded), a guard that fails a test when the page
// reaches for another site, the page's screen read cell by cell, and the main
// thread's busy time.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const repository = new URL('../', import.meta.url).pathname;
const pageDependencies = createRequire(join(repository, 'testing/package.json'));
const puppeteer = pageDependencies('puppeteer-core');

// python3's static server on a free port; resolves once it listens.
export function serve(directory) {
  return new Promise((resolve, reject) => {
    const server = spawn(
      'python3',
      ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', directory],
      { stdio: ['ignore', 'pipe', 'ignore'] },
    );
    let heard = '';
    server.stdout.on('data', (chunk) => {
      heard += chunk;
      const port = /port (\d+)/.exec(heard);
      if (port) resolve({ origin: `http://127.0.0.1:${port[1]}`, stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`the server ended before listening (${code})`)));
  });
}

// A fresh profile each time, and none of the browser's own network traffic.
const chromiumFlags = [
  '--headless=new',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--disable-extensions',
  '--mute-audio',
  '--disable-dev-shm-usage',
];

// `display`, when given, is the display's own density and the window's size
// in CSS pixels: pages then see that display as it is, not emulated.
export async function launchChromium({ display = null } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'decrypt-chromium-'));
  const displayFlags = display
    ? [`--force-device-scale-factor=${display.ratio}`, `--window-size=${display.width},${display.height}`]
    : [];
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: [...chromiumFlags, ...displayFlags, `--user-data-dir=${profile}`],
    ...(display ? { defaultViewport: null } : {}),
    // A loaded machine answers slowly; nothing here should take this long.
    protocolTimeout: 120_000,
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Lets through only requests to `origin` (and data: URLs); records the rest,
// refused, and every page error and console error (a blocked resource, a
// script failure).
export async function guard(page, origin) {
  const problems = [];
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const url = request.url();
    if (url.startsWith(`${origin}/`) || url.startsWith('data:')) {
      request.continue();
    } else {
      problems.push(`request to another site: ${url}`);
      request.abort();
    }
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  return problems;
}

const waitOptions = { timeout: 90_000, polling: 20 };

// Waits until a row of the page's screen matches `pattern` (a RegExp, or a
// string to find as it is), or with `shown` false until none does.
export function screenShows(page, pattern, { shown = true } = {}) {
  const source = pattern instanceof RegExp ? pattern.source : pattern.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  return page.waitForFunction(
    (wantedSource, wanted) => {
      const lines = window.decryptPage?.text() ?? [];
      const matcher = new RegExp(wantedSource);
      return lines.some((line) => matcher.test(line)) === wanted;
    },
    waitOptions,
    source,
    shown,
  );
}

export function programEnded(page) {
  return page.waitForFunction(() => window.decryptPage?.phase === 'ended', waitOptions);
}

// The screen the program last handed to the page: rows of [glyph byte,
// attribute byte], the console's own cells; and its rows as text.
export const readScreen = (page) => page.evaluate(() => window.decryptPage.cells());
export const readText = (page) => page.evaluate(() => window.decryptPage.text());

// The main thread's time over `action`, from the DevTools protocol's
// performance metrics: busy (every task), script, layout and style shares of
// the wall time; and the processor time of all of the browser's processes, as
// a share of one core.
export async function mainThreadDuring(page, action) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const system = await page.browser().target().createCDPSession();
  const metrics = async () =>
    Object.fromEntries(
      (await session.send('Performance.getMetrics')).metrics.map(({ name, value }) => [name, value]),
    );
  const processorSeconds = async () =>
    (await system.send('SystemInfo.getProcessInfo')).processInfo.reduce(
      (sum, process) => sum + process.cpuTime,
      0,
    );
  const [before, processorBefore] = [await metrics(), await processorSeconds()];
  const started = performance.now();
  await action();
  const seconds = (performance.now() - started) / 1000;
  const [after, processorAfter] = [await metrics(), await processorSeconds()];
  await Promise.all([session.detach(), system.detach()]);
  const share = (name) => (after[name] - before[name]) / seconds;
  return {
    seconds,
    busy: share('TaskDuration'),
    script: share('ScriptDuration'),
    layout: share('LayoutDuration'),
    style: share('RecalcStyleDuration'),
    processes: (processorAfter - processorBefore) / seconds,
  };
}
