// What the browser tests share: the page served on a loopback port, Debian's
// chromium under puppeteer-core (the page folder's npm dependencies; nothing is
// downloaded), a guard that fails a test when the page reaches for another
// site, and the page's terminal read cell by cell.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const repository = new URL('../../', import.meta.url).pathname;
const pageDependencies = createRequire(join(repository, 'platform/web/page/package.json'));
const puppeteer = pageDependencies('puppeteer-core');

// python3's static server on a free port; resolves once it listens.
export function serve(directory) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                     '--directory', directory],
                         { stdio: ['ignore', 'pipe', 'ignore'] });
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
  '--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-default-apps', '--disable-extensions', '--mute-audio', '--disable-dev-shm-usage',
];

export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'decrypt-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: [...chromiumFlags, `--user-data-dir=${profile}`],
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

// Waits until a row of the terminal matches `pattern` (a RegExp, or a string
// to find as it is), or with `shown` false until none does.
export function screenShows(page, pattern, { shown = true } = {}) {
  const source = pattern instanceof RegExp
    ? pattern.source : pattern.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  return page.waitForFunction((wantedSource, wanted) => {
    const { term } = window.decryptPage ?? {};
    if (!term) return false;
    const buffer = term.buffer.active;
    const matcher = new RegExp(wantedSource);
    let found = false;
    for (let y = 0; y < term.rows; ++y)
      found ||= matcher.test(buffer.getLine(buffer.viewportY + y).translateToString());
    return found === wanted;
  }, waitOptions, source, shown);
}

export function programEnded(page) {
  return page.waitForFunction(() => window.decryptPage?.phase === 'ended', waitOptions);
}

// The terminal's cells once it has parsed everything written to it: rows of
// [code point, foreground, background], a colour as a palette index or null
// for the terminal's default.
export function readScreen(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const { term } = window.decryptPage;
    term.write('', () => {
      const buffer = term.buffer.active;
      const cell = buffer.getNullCell();
      const colour = (isDefault, value) => (isDefault ? null : value);
      const rows = [];
      for (let y = 0; y < term.rows; ++y) {
        const line = buffer.getLine(buffer.viewportY + y);
        const row = [];
        for (let x = 0; x < term.cols; ++x) {
          line.getCell(x, cell);
          row.push([(cell.getChars() || ' ').codePointAt(0),
                    colour(cell.isFgDefault(), cell.getFgColor()),
                    colour(cell.isBgDefault(), cell.getBgColor())]);
        }
        rows.push(row);
      }
      resolve(rows);
    });
  }));
}

export const rowText = (rows, y) => String.fromCodePoint(...rows[y].map(([glyph]) => glyph));
