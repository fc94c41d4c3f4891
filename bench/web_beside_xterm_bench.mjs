// The page beside the Linux program in xterm, in one run on one machine: the
// processor time of everything that shows each of them during a rain at the
// standard pace, as a share of one core. For the page, every process of
// Debian's headless chromium with software rendering (--disable-gpu), in a
// 1280x800 window, split by the kind of process; for the program, the
// program, xterm and the X server (Xvfb), with xterm's window about the size
// of the page's screen (80x25 cells of DejaVu Sans Mono about 16 by 32
// pixels). The two take turns, a measurement of each per round, so that the
// machine's other work weighs on both alike.
//
//   node bench/web_beside_xterm_bench.mjs [PAGE_DIR] [--native DECRYPT] [--runs N] [--seconds S]
//
// PAGE_DIR is build-web/page and DECRYPT build/decrypt unless given; the
// program runs on the page's own hosts.dat. The schedule is the program's own:
// the target panel a second after the start, the rain a second after its key.
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { launchChromium, mainThreadDuring, repository, serve } from '../testing/browser.mjs';

const args = process.argv.slice(2);
function option(name, fallback) {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
}
const runs = Number(option('--runs', '3'));
const measuredMs = 1000 * Number(option('--seconds', '10'));
const nativeProgram = resolve(repository, option('--native', 'build/decrypt'));
const pageDirectory = resolve(repository, args[0] ?? 'build-web/page');

const rain = { rain: 2, panel: 15, lock: 10, chance: 10000, code: 'ORCA' };
const query = Object.entries(rain)
  .map(([name, value]) => `${name}=${value}`)
  .join('&');
const commandLine = Object.values(rain).map(String);
const programPauseMs = 1000; // before the target panel, and before the rain
const settleMs = 500; // beyond the pause, for the screen to catch up
const viewport = { width: 1280, height: 800, deviceScaleFactor: 1 };
const xtermFont = ['-fa', 'DejaVu Sans Mono', '-fs', '19'];

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percent = (share) => `${(100 * share).toFixed(1)} %`;

const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());

// Every process's parent and processor time (user and system, all threads),
// from /proc.
function processTable() {
  const table = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue; // it ended meanwhile
    }
    // The command's name may hold spaces and parentheses: the fields follow its last ')'.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    table.set(Number(name), {
      parent: Number(fields[1]),
      seconds: (Number(fields[11]) + Number(fields[12])) / ticksPerSecond,
    });
  }
  return table;
}

// The processor seconds of `roots` and all their descendants, as they stand.
function processorSeconds(roots) {
  const table = processTable();
  const counted = new Set(roots.filter((pid) => table.has(pid)));
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, { parent }] of table)
      if (!counted.has(pid) && counted.has(parent)) {
        counted.add(pid);
        grew = true;
      }
  }
  return [...counted].reduce((sum, pid) => sum + table.get(pid).seconds, 0);
}

async function processorShareDuring(roots, action) {
  const before = processorSeconds(roots);
  const started = performance.now();
  await action();
  return (processorSeconds(roots) - before) / ((performance.now() - started) / 1000);
}

// The browser's processes by kind (browser, renderer, GPU, utility), from the
// DevTools protocol, as shares of a core over `action`.
async function kindsDuring(browser, action) {
  const system = await browser.target().createCDPSession();
  const byKind = async () => {
    const kinds = {};
    for (const { type, cpuTime } of (await system.send('SystemInfo.getProcessInfo')).processInfo)
      kinds[type] = (kinds[type] ?? 0) + cpuTime;
    return kinds;
  };
  const before = await byKind();
  const started = performance.now();
  await action();
  const seconds = (performance.now() - started) / 1000;
  const after = await byKind();
  await system.detach();
  return Object.fromEntries(
    Object.entries(after).map(([kind, time]) => [kind, (time - (before[kind] ?? 0)) / seconds]),
  );
}

async function measurePage(chromium, origin) {
  const page = await chromium.browser.newPage();
  await page.emulate({ viewport, userAgent: await chromium.browser.userAgent() });
  await page.goto(`${origin}/index.html?${query}`);
  await page.waitForFunction(() => window.decryptPage?.phase === 'running', { timeout: 60_000 });
  await sleep(programPauseMs + settleMs);
  await page.keyboard.press('Enter');
  await sleep(programPauseMs + settleMs);
  let mainThread;
  let kinds;
  const all = await processorShareDuring([chromium.browser.process().pid], async () => {
    kinds = await kindsDuring(chromium.browser, async () => {
      mainThread = await mainThreadDuring(page, () => sleep(measuredMs));
    });
  });
  const stillRaining = await page.evaluate(() => window.decryptPage.phase === 'running');
  await page.close();
  if (!stillRaining) throw new Error('the rain ended before the measurement did: raise the lock chance');
  return { all, busy: mainThread.busy, kinds };
}

// Xvfb on a display of its own choosing; resolves with its number once it
// takes clients.
function startX() {
  return new Promise((done, fail) => {
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    server.stdio[3].on('data', (chunk) => done({ server, display: `:${chunk.toString().trim()}` }));
    server.on('exit', (code) => fail(new Error(`Xvfb ended before it took clients (${code})`)));
  });
}

// The program in xterm on the page's directory file. The key that starts the
// rain is typed into the program's terminal from inside it (TIOCSTI), as the
// X server has no keyboard to type it with.
async function measureXterm(display, directory) {
  const typeEnter =
    'import fcntl, os, termios; ' + 'fcntl.ioctl(os.open("/dev/tty", os.O_RDWR), termios.TIOCSTI, b"\\r")';
  const script =
    `(sleep ${(programPauseMs + settleMs) / 1000}; python3 -c '${typeEnter}') & ` + 'exec "$0" "$@"';
  const xterm = spawn(
    'xterm',
    ['-geometry', '80x25', ...xtermFont, '-e', 'sh', '-c', script, nativeProgram, ...commandLine],
    { cwd: directory, env: { ...process.env, DISPLAY: display }, stdio: 'ignore' },
  );
  const ended = new Promise((done) => xterm.on('exit', done));
  await sleep(2 * (programPauseMs + settleMs));
  return { xterm, ended };
}

const server = await serve(pageDirectory);
const chromium = await launchChromium();
const { server: x, display } = await startX();
const directory = mkdtempSync(join(tmpdir(), 'decrypt-xterm-'));
copyFileSync(resolve(pageDirectory, 'hosts.dat'), join(directory, 'hosts.dat'));
try {
  const pages = [];
  const xterms = [];
  for (let run = 0; run < runs; ++run) {
    pages.push(await measurePage(chromium, server.origin));
    const { xterm, ended } = await measureXterm(display, directory);
    let finished = false;
    ended.then(() => {
      finished = true;
    });
    xterms.push(await processorShareDuring([x.pid, xterm.pid], () => sleep(measuredMs)));
    if (finished) throw new Error('the program in xterm ended before the measurement did');
    xterm.kill();
    await ended;
  }
  const pageAll = median(pages.map((page) => page.all));
  const xtermAll = median(xterms);
  console.log(
    `A paced rain (${commandLine.join(' ')}), ${measuredMs / 1000} s, median of ${runs} rounds, ` +
      'processor time as a share of one core:',
  );
  console.log(
    `  the page, all chromium's processes   ${percent(pageAll)}` +
      ` (main thread busy ${percent(median(pages.map((page) => page.busy)))})`,
  );
  for (const kind of Object.keys(pages[0].kinds).sort())
    console.log(`    ${kind.padEnd(34)} ${percent(median(pages.map((page) => page.kinds[kind] ?? 0)))}`);
  console.log(`  the program, xterm and Xvfb          ${percent(xtermAll)}`);
  console.log(`  the page over the program in xterm   ${(pageAll / xtermAll).toFixed(1)}x`);
} finally {
  await chromium.close();
  server.stop();
  x.kill();
  rmSync(directory, { recursive: true, force: true });
}
