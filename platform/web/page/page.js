// The page around the program: an 80x25 terminal, the program started with the
// arguments the address names, the functions its console calls, and a run
// again once it ends. Joined after xterm.js and the program's loader into one
// script.
(() => {
  'use strict';

  // A PC text screen's 16 colours, in the terminal's ANSI order.
  const pcColours = {
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
    brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
    foreground: '#aaaaaa', background: '#000000', cursor: '#aaaaaa', cursorAccent: '#000000',
  };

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

  // What the program's console calls (platform/web/page.cpp): bytes out, keys
  // in, and the end. Keys are the bytes a terminal sends, typed while the
  // program runs.
  function makeHost(term, onExit) {
    const encoder = new TextEncoder();
    let queued = new Uint8Array(0);
    let wake = null;

    return {
      type(text) {
        const bytes = encoder.encode(text);
        const joined = new Uint8Array(queued.length + bytes.length);
        joined.set(queued);
        joined.set(bytes, queued.length);
        queued = joined;
        if (wake) wake();
      },
      write(bytes) { term.write(bytes); },
      // Settles once the terminal has parsed everything written before.
      drainOutput() { return new Promise((resolve) => term.write('', resolve)); },
      waitForInput(timeoutMs) {
        if (queued.length > 0) return Promise.resolve();
        return new Promise((resolve) => {
          const timer = timeoutMs >= 0 ? setTimeout(() => wake(), timeoutMs) : null;
          wake = () => { wake = null; clearTimeout(timer); resolve(); };
        });
      },
      takeInput(capacity) {
        const taken = queued.slice(0, capacity);
        queued = queued.slice(taken.length);
        return taken;
      },
      exit: onExit,
    };
  }

  // Standard output and error as a terminal shows them: a line feed also
  // returns the carriage, as a terminal's output processing does.
  function terminalStream(term) {
    return (byte) => {
      if (byte === null) return;
      term.write(byte === 0x0a ? Uint8Array.of(0x0d, 0x0a) : Uint8Array.of(byte));
    };
  }

  function caption(args, speed, directoryNote) {
    const variable = speed === null ? '' : `DECRYPT_SPEED=${quoted(speed)} `;
    const note = directoryNote === null ? '' : ` (${directoryNote})`;
    return `${variable}decrypt ${args.map(quoted).join(' ')}${note}`;
  }

  async function start() {
    const term = new Terminal({
      cols: 80, rows: 25, scrollback: 0, cursorBlink: true, theme: pcColours,
      fontFamily: '"DejaVu Sans Mono", "Liberation Mono", monospace',
    });
    term.open(document.getElementById('terminal'));
    const status = document.getElementById('status');
    const again = document.getElementById('again');
    // For the tests, and for anyone curious in the console.
    const state = { term, phase: 'loading', runs: 0, exitStatus: null };
    window.decryptPage = state;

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
    document.getElementById('caption').textContent = caption(args, speed, directory.note);

    let host = null;
    term.onData((text) => { if (host) host.type(text); });

    const run = () => {
      term.reset();
      status.hidden = true;
      state.phase = 'running';
      state.runs += 1;
      term.focus();
      host = makeHost(term, (exitStatus) => {
        host = null;
        term.write('', () => {
          state.exitStatus = exitStatus;
          state.phase = 'ended';
          status.hidden = false;
          again.focus();
        });
      });
      createDecrypt({
        arguments: args,
        host,
        stdout: terminalStream(term),
        stderr: terminalStream(term),
        preRun: [(module) => {
          if (speed !== null) module.ENV.DECRYPT_SPEED = speed;
          if (directory.bytes) module.FS.writeFile('hosts.dat', directory.bytes);
        }],
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(program, imports).then((instance) => receive(instance, program));
          return {};
        },
      });
    };
    again.addEventListener('click', run);
    run();
  }

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('offline.js');
  start().catch((error) => {
    const status = document.getElementById('status');
    status.textContent = `The program could not be loaded (${error.message}).`;
    status.hidden = false;
  });
})();
