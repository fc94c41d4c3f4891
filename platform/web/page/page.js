// The page around the program: its screen painted on a canvas scaled to the
// window, the program started with the arguments the address names, keys
// from anywhere on the page, what screen readers hear, and a run again once
// it ends, however it ends.
import { commandLine, directorySource, runSettings } from './address.js';
import { fitScreenToStage } from './fitting.js';
import { keyDown, pastedCharacters, tapKey } from './key_input.js';
import { Run } from './program.js';
import { ScreenPainter } from './screen_painter.js';
import { announce, promptWords, screenLines } from './spoken.js';

const element = (id) => document.getElementById(id);
const screenCanvas = element('screen');
const status = element('status');
const statusText = element('status-text');
const again = element('again');
const messages = element('messages');
const spoken = element('spoken');

let painter = null;
// The run under way, if any; a run that has ended never hears from the page
// again.
let current = null;
let latest = null;
const fitScreen = fitScreenToStage(element('stage'), screenCanvas, () => painter);

// For the tests, and for anyone curious in the console: the page's state and
// the screen the program last handed over.
const state = {
  phase: 'loading',
  runs: 0,
  exitStatus: null,
  failure: null,
  prompts: [],
  firstScreenAt: null,
  // The colours by console colour index, as the program describes them.
  colours: [],
  // The keys the latest run may hold, how many of its keys it was handed,
  // and how many of those found no room.
  get queue() {
    if (!latest?.description) return null;
    return {
      capacity: latest.description.inputCapacity,
      handed: latest.keysHanded,
      dropped: latest.keysDropped,
    };
  },
  // [glyph byte, attribute] per cell, row by row.
  cells: () => {
    if (!latest?.description) return [];
    const { columns, rows } = latest.description;
    const cells = latest.cells();
    return Array.from({ length: rows }, (_, row) =>
      Array.from({ length: columns }, (__, column) => {
        const at = 2 * (row * columns + column);
        return [cells[at], cells[at + 1]];
      }),
    );
  },
  text: () => {
    if (!latest?.description) return [];
    const { columns, rows, glyphs } = latest.description;
    return screenLines(latest.cells(), columns, rows, glyphs);
  },
};
window.decryptPage = state;

const page = {
  describe(screen) {
    if (!painter) {
      painter = new ScreenPainter(screenCanvas, screen);
      fitScreen();
    }
    state.colours = screen.palette.map((rgb) => `#${rgb.toString(16).padStart(6, '0')}`);
  },
  show(run) {
    if (run !== current) return;
    state.firstScreenAt ??= performance.now();
    const { column, row, sixteenths } = run.cursor;
    painter.show(() => run.cells(), column, row, sixteenths);
  },
  prompt() {
    const words = promptWords(state.text());
    state.prompts.push(words);
    announce(spoken, words);
  },
  message(line) {
    messages.textContent += (messages.textContent ? '\n' : '') + line;
    messages.hidden = false;
  },
  end(run) {
    if (run !== current) return;
    current = null;
    // What the run last showed outlives it, painted from the copy it kept.
    if (run.screen)
      painter?.show(() => run.cells(), run.cursor.column, run.cursor.row, run.cursor.sixteenths);
    state.exitStatus = run.exitStatus;
    state.failure = run.failure;
    state.phase = 'ended';
    statusText.textContent =
      run.failure === null ? 'The program has ended.' : `The program stopped unexpectedly (${run.failure}).`;
    status.hidden = false;
    again.focus();
  },
};

// Whatever goes wrong while a run is under way ends that run, in one line:
// an error the program throws out, a trap, an abort (onAbort).
function failCurrent(event, reason) {
  if (!current) return;
  current.end({ failure: String(reason) });
  event.preventDefault();
}
window.addEventListener('error', (event) => failCurrent(event, event.message));
window.addEventListener('unhandledrejection', (event) =>
  failCurrent(event, event.reason?.message ?? event.reason),
);

// Keys reach the program wherever the page has the focus, while it runs.
window.addEventListener(
  'keydown',
  (event) => {
    if (!current?.keyDown(keyDown(event, current.modifiers))) return;
    event.preventDefault();
    event.stopPropagation();
  },
  true,
);
document.addEventListener('paste', (event) => {
  if (!current) return;
  event.preventDefault();
  current.type(pastedCharacters(event.clipboardData?.getData('text') ?? ''));
});
// A click or a tap on the screen is a key. The browser makes one click of a
// tap, and of the primary button only, so neither a tap nor a right click
// counts twice or by mistake.
screenCanvas.addEventListener('click', () => current?.keyDown(tapKey));
// A click anywhere but on a control gives the screen the focus back, so it
// shows where the keys go.
document.addEventListener('click', (event) => {
  if (current && !event.target.closest('button, a')) screenCanvas.focus({ preventScroll: true });
});

const fullScreen = element('full-screen');
if (document.fullscreenEnabled) {
  fullScreen.hidden = false;
  fullScreen.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
    if (current) screenCanvas.focus({ preventScroll: true });
  });
  document.addEventListener('fullscreenchange', () => {
    fullScreen.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
  });
}

// The directory file, or null, and a note on where it came from; a failed
// fetch leaves the program without one, and it says so itself.
async function fetchDirectory(hosts) {
  const source = directorySource(hosts, location.href);
  if (source.url === null) return { bytes: null, note: source.note };
  const response = await fetch(source.url).catch(() => null);
  if (!response || !response.ok) return { bytes: null, note: `${source.name} could not be loaded` };
  return { bytes: new Uint8Array(await response.arrayBuffer()), note: source.note };
}

async function fetchProgram() {
  const response = await fetch('decrypt.wasm');
  if (!response.ok) throw new Error(`decrypt.wasm: ${response.status} ${response.statusText}`);
  return WebAssembly.compile(await response.arrayBuffer());
}

async function start() {
  const settings = runSettings(location.search);
  const [program, directory] = await Promise.all([fetchProgram(), fetchDirectory(settings.hosts)]);
  element('caption').textContent = commandLine(settings, directory.note);

  const run = () => {
    if (current) current.end({ failure: 'started again' });
    current = new Run(page);
    latest = current;
    status.hidden = true;
    messages.hidden = true;
    messages.textContent = '';
    Object.assign(state, { phase: 'running', exitStatus: null, failure: null, prompts: [] });
    state.runs += 1;
    screenCanvas.focus({ preventScroll: true });
    current.start({ program, args: settings.args, speed: settings.speed, directory: directory.bytes });
  };
  again.addEventListener('click', run);
  run();
}

// A page opened from a file can read none of its files, in any browser:
// rather than a failed fetch, the note on how to serve it, at once.
const servedOnly = element('served-only');
if (location.protocol === 'file:') {
  servedOnly.classList.add('now');
} else {
  servedOnly.remove();
  // The offline copy is a bonus: a browser that refuses it (a private
  // window, storage turned off) still runs the page, and its refusal ends
  // no run.
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('offline.js').catch(() => {});
  start().catch((error) => {
    statusText.textContent = `The program could not be loaded (${error.message}).`;
    again.hidden = true;
    status.hidden = false;
  });
}
