// The page around the program: its screen painted on a canvas scaled to the
// window, the program started with the arguments the address names, the
// functions its console calls, keys from anywhere on the page, and a run again
// once it ends, however it ends. Joined after the program's loader, the
// painter and the key input into one script.
(() => {
  'use strict';

  // The command line's five positional arguments, from named ones. A colour or
  // chance left out is 0, which the program replaces by a random value just as
  // on the command line; a code left out is ORCA, the sample directory's first
  // target.
  const numberNames = ['rain', 'panel', 'lock', 'chance'];
  const defaultCode = 'ORCA';

  function argumentsFrom(address) {
    return [...numberNames.map((name) => address.get(name) ?? '0'),
            address.get('code') ?? defaultCode];
  }

  // As a shell would need it typed.
  function quoted(argument) {
    return /^[A-Za-z0-9_.,:+=@%/-]+$/.test(argument)
      ? argument : `'${argument.replaceAll("'", "'\\''")}'`;
  }

  // The directory file: the sample beside the page, or another one from this
  // site only. Anything else, or a failed fetch, leaves the program without
  // one, and it says so itself.
  async function fetchDirectory(chosen) {
    const name = chosen ?? 'hosts.dat';
    const url = new URL(name, location.href);
    if (url.origin !== location.origin) return { bytes: null, note: `${name} is not on this site` };
    const response = await fetch(url).catch(() => null);
    if (!response || !response.ok) return { bytes: null, note: `${name} could not be loaded` };
    const note = chosen === null ? null : `hosts.dat from ${name}`;
    return { bytes: new Uint8Array(await response.arrayBuffer()), note };
  }

  function caption(args, speed, directoryNote) {
    const variable = speed === null ? '' : `DECRYPT_SPEED=${quoted(speed)} `;
    const note = directoryNote === null ? '' : ` (${directoryNote})`;
    return `${variable}decrypt ${args.map(quoted).join(' ')}${note}`;
  }

  const element = (id) => document.getElementById(id);
  const screenCanvas = element('screen');
  const stage = element('stage');
  const status = element('status');
  const statusText = element('status-text');
  const again = element('again');
  const messages = element('messages');
  const spoken = element('spoken');

  // For the tests, and for anyone curious in the console.
  const state = {
    phase: 'loading', runs: 0, exitStatus: null, failure: null, painter: null, queue: null,
    prompts: [], firstScreenAt: null,
    // The screen the program last handed over: [glyph byte, attribute] per
    // cell, row by row, and as text.
    cells: () => {
      const wanted = state.painter?.source() ?? [];
      const rows = [];
      for (let row = 0; row < (state.painter?.rows ?? 0); ++row) {
        const cells = [];
        for (let column = 0; column < state.painter.columns; ++column) {
          const at = 2 * (row * state.painter.columns + column);
          cells.push([wanted[at], wanted[at + 1]]);
        }
        rows.push(cells);
      }
      return rows;
    },
    text: () => state.painter?.text() ?? [],
  };
  window.decryptPage = state;

  function fitScreen() {
    if (!state.painter) return;
    const box = stage.getBoundingClientRect();
    // Room for the focus outline around the screen.
    const outline = 8;
    state.painter.fit(box.width - outline, box.height - outline, window.devicePixelRatio || 1);
  }
  new ResizeObserver(fitScreen).observe(stage);
  window.addEventListener('resize', fitScreen);

  // What screen readers hear at each key prompt: the words of the panel on
  // the screen (the lines inside its box), or of the whole screen if none.
  function promptWords(lines) {
    const top = lines.findIndex((line) => /┌─*┐/.test(line));
    let shown = lines;
    if (top >= 0) {
      const left = lines[top].indexOf('┌');
      const right = lines[top].indexOf('┐', left);
      const bottom = lines.findIndex((line, row) => row > top && line[left] === '└');
      shown = lines.slice(top + 1, bottom < 0 ? undefined : bottom).map((line) => line.slice(left + 1, right));
    }
    return shown.map((line) => line.replace(/[\u2500-\u259F]/g, ' ').replace(/\s+/g, ' ').trim())
      .filter((line) => line !== '')
      .join('\n');
  }

  function announce() {
    const words = promptWords(state.text());
    state.prompts.push(words);
    if (spoken.textContent !== words) spoken.textContent = words;
  }

  // The run under way, if any; a run that has ended never hears from the page
  // again: its waits never settle, so what is left of it is collected.
  let current = null;

  // What the program's console calls (platform/web/page.cpp).
  function makeHost(run) {
    let wake = null;
    const never = new Promise(() => {});
    run.wake = () => wake?.();
    return {
      describeScreen(screen) {
        if (!state.painter) {
          state.painter = new ScreenPainter(screenCanvas, screen);
          fitScreen();
        }
        run.memory = screen.memory;
        run.queue = new KeyInput.KeyQueue(screen.inputCapacity);
        run.keys = new Map();
        run.modifiers = new Map();
        state.queue = run.queue;
      },
      describeKey(name, virtualKey) { run.keys.set(name, virtualKey); },
      describeModifier(name, bit) { run.modifiers.set(name, bit); },
      show(at, length, column, row, cursorSixteenths) {
        if (run.ended) return;
        state.firstScreenAt ??= performance.now();
        // The program keeps its screen in one place; a view of it is made
        // again only when its memory has grown into a new buffer.
        let view = null;
        const cells = () => {
          const memory = run.memory();
          if (view?.buffer !== memory.buffer) view = memory.subarray(at, at + length);
          return view;
        };
        run.screen = { cells, column, row, cursorSixteenths };
        state.painter.show(cells, column, row, cursorSixteenths);
      },
      prompt() { if (!run.ended) announce(); },
      waitForInput(timeoutMs) {
        if (run.ended) return never;
        if (run.queue.count > 0) return Promise.resolve();
        return new Promise((resolve) => {
          const timer = timeoutMs >= 0 ? setTimeout(() => wake(), timeoutMs) : null;
          wake = () => {
            wake = null;
            clearTimeout(timer);
            if (!run.ended) resolve();
          };
        });
      },
      takeInput(view) { return run.ended ? 0 : run.queue.take(view); },
      exit(exitStatus) { end(run, { exitStatus }); },
    };
  }

  function end(run, { exitStatus = null, failure = null }) {
    if (run.ended) return;
    run.ended = true;
    if (run !== current) return;
    current = null;
    // What the run last showed outlives it: its memory is the program's to
    // reuse as it ends.
    if (run.screen) {
      const last = run.screen.cells().slice();
      const { column, row, cursorSixteenths } = run.screen;
      state.painter.show(() => last, column, row, cursorSixteenths);
    }
    state.painter?.paint();
    state.exitStatus = exitStatus;
    state.failure = failure;
    state.phase = 'ended';
    statusText.textContent = failure === null
      ? 'The program has ended.'
      : `The program stopped unexpectedly (${failure}).`;
    status.hidden = false;
    again.focus();
  }

  // Whatever goes wrong while a run is under way ends that run, in one line:
  // an error the program throws out, a trap, an abort (onAbort below).
  function failCurrent(event, reason) {
    if (!current) return;
    end(current, { failure: String(reason) });
    event.preventDefault();
  }
  window.addEventListener('error', (event) => failCurrent(event, event.message));
  window.addEventListener('unhandledrejection',
                          (event) => failCurrent(event, event.reason?.message ?? event.reason));

  // Keys reach the program wherever the page has the focus, while it runs.
  window.addEventListener('keydown', (event) => {
    if (!current?.queue) return;
    const press = KeyInput.pressOf(event, current.keys, current.modifiers);
    if (!press) return;
    event.preventDefault();
    event.stopPropagation();
    current.queue.push(...press);
    current.wake();
  }, true);
  document.addEventListener('paste', (event) => {
    if (!current?.queue) return;
    event.preventDefault();
    KeyInput.pushText(current.queue, event.clipboardData?.getData('text') ?? '');
    current.wake();
  });
  // On a touch screen a tap on the screen is a key.
  screenCanvas.addEventListener('pointerup', (event) => {
    if (event.pointerType === 'mouse' || !current?.queue) return;
    KeyInput.pushTap(current.queue, current.keys);
    current.wake();
  });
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

  async function start() {
    const address = new URLSearchParams(location.search);
    const args = argumentsFrom(address);
    const speed = address.get('speed');
    const [program, directory] = await Promise.all([
      fetch('decrypt.wasm').then((response) => {
        if (!response.ok) throw new Error(`decrypt.wasm: ${response.status} ${response.statusText}`);
        return response.arrayBuffer();
      }).then(WebAssembly.compile),
      fetchDirectory(address.get('hosts') || null),
    ]);
    element('caption').textContent = caption(args, speed, directory.note);

    const run = () => {
      if (current) end(current, { failure: 'started again' });
      // Its queue, keys and modifiers come when the program describes its screen.
      const thisRun = { ended: false, queue: null, wake: () => {} };
      current = thisRun;
      status.hidden = true;
      messages.hidden = true;
      messages.textContent = '';
      state.phase = 'running';
      state.runs += 1;
      state.exitStatus = null;
      state.failure = null;
      state.prompts = [];
      screenCanvas.focus({ preventScroll: true });
      createDecrypt({
        arguments: args,
        host: makeHost(thisRun),
        // Standard error stands under the screen for the whole run.
        printErr: (line) => {
          if (thisRun !== current) return;
          messages.textContent += (messages.textContent ? '\n' : '') + line;
          messages.hidden = false;
        },
        onAbort: (what) => end(thisRun, { failure: String(what) }),
        preRun: [(module) => {
          if (speed !== null) module.ENV.DECRYPT_SPEED = speed;
          if (directory.bytes) module.FS.writeFile('hosts.dat', directory.bytes);
        }],
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(program, imports).then((instance) => receive(instance, program));
          return {};
        },
      }).catch((error) => end(thisRun, { failure: error?.message ?? String(error) }));
    };
    again.addEventListener('click', run);
    run();
  }

  // The offline copy is a bonus: a browser that refuses it (a private window,
  // storage turned off) still runs the page, and its refusal ends no run.
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('offline.js').catch(() => {});
  start().catch((error) => {
    statusText.textContent = `The program could not be loaded (${error.message}).`;
    again.hidden = true;
    status.hidden = false;
  });
})();
