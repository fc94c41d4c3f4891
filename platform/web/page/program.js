// The program's bridge and a run's life: the program started with its
// arguments, pace and directory file, the functions its console calls
// (platform/web/page.cpp), its screen where the program keeps it, the keys
// it is handed, and its end, however it ends.
import createDecrypt from './decrypt.js';

// A promise that never settles: what a run that has ended waits on, so that
// what is left of it is collected.
const never = new Promise(() => {});
// What became of a key handed to the program (platform/web/page.h's KeyOutcome).
const notTheProgramsKey = 0;
const droppedKey = 2;

export class Run {
  // `page`: what the page does for a run: `describe(screen)` once the
  // program has described its screen, `show(run)` for each screen it hands
  // over, `prompt(run)` at each key read, `message(line)` for each line of
  // standard error, and `end(run)` once, when the run has ended (`exitStatus`
  // or `failure` then says how).
  constructor(page) {
    this.page = page;
    this.ended = false;
    this.exitStatus = null;
    this.failure = null;
    // Where its keys go and which modifiers it wants to hear of come when the
    // program describes its screen.
    this.description = null;
    this.modifiers = new Map();
    this.keysDropped = 0;
    this.keysHanded = 0;
    this.screen = null;
    this.cursor = { column: 1, row: 1, sixteenths: 0 };
    this.wakeWait = null;
    this.lastCells = null;
  }

  // `program`: the compiled WebAssembly module; `directory`: the directory
  // file's bytes, or null for none.
  start({ program, args, speed, directory }) {
    return createDecrypt({
      arguments: args,
      host: this.host(),
      printErr: (line) => {
        if (!this.ended) this.page.message(line);
      },
      onAbort: (what) => this.end({ failure: String(what) }),
      preRun: [
        (module) => {
          if (speed !== null) module.ENV.DECRYPT_SPEED = speed;
          if (directory) module.FS.writeFile('hosts.dat', directory);
        },
      ],
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(program, imports).then((instance) => receive(instance, program));
        return {};
      },
    }).catch((error) => this.end({ failure: error?.message ?? String(error) }));
  }

  // The screen the program last handed over: [glyph byte, attribute] per
  // cell, row by row, read where the program keeps it; once the run has
  // ended, a copy taken then, since its memory is the program's to reuse as
  // it ends.
  cells() {
    return this.lastCells ?? this.screen?.cells() ?? new Uint8Array(0);
  }

  // What the browser says of a key going down (key_input.js's keyDown),
  // handed to the program; whether it is the program's key.
  keyDown(key) {
    if (this.ended || !this.description) return false;
    const outcome = this.note(this.description.keyDown(key.code, key.key, key.modifiers, key.composing));
    if (outcome === notTheProgramsKey) return false;
    this.wake();
    return true;
  }

  // Characters pasted, handed to the program one by one.
  type(characters) {
    if (this.ended || !this.description) return;
    for (const character of characters) this.note(this.description.character(character.codePointAt(0)));
    this.wake();
  }

  // Counts the keys that were the program's, and those it found no room for.
  note(outcome) {
    if (outcome !== notTheProgramsKey) this.keysHanded += 1;
    if (outcome === droppedKey) this.keysDropped += 1;
    return outcome;
  }

  wake() {
    this.wakeWait?.();
  }

  end({ exitStatus = null, failure = null }) {
    if (this.ended) return;
    if (this.screen) this.lastCells = this.screen.cells().slice();
    this.ended = true;
    this.exitStatus = exitStatus;
    this.failure = failure;
    this.page.end(this);
  }

  host() {
    return {
      describeScreen: (screen) => {
        const memory = screen.memory;
        this.description = screen;
        this.screen = {
          at: 0,
          length: 0,
          view: null,
          // A view of the program's memory is made again only when its
          // memory has grown into a new buffer.
          cells() {
            const heap = memory();
            if (this.view?.buffer !== heap.buffer) this.view = heap.subarray(this.at, this.at + this.length);
            return this.view;
          },
        };
        this.page.describe(screen);
      },
      describeModifier: (name, bit) => this.modifiers.set(name, bit),
      show: (at, length, column, row, sixteenths) => {
        if (this.ended) return;
        if (at !== this.screen.at || length !== this.screen.length)
          Object.assign(this.screen, { at, length, view: null });
        this.cursor = { column, row, sixteenths };
        this.page.show(this);
      },
      prompt: () => {
        if (!this.ended) this.page.prompt(this);
      },
      waitForInput: (timeoutMs) => {
        if (this.ended) return never;
        return new Promise((resolve) => {
          const timer = timeoutMs >= 0 ? setTimeout(() => this.wakeWait(), timeoutMs) : null;
          this.wakeWait = () => {
            this.wakeWait = null;
            clearTimeout(timer);
            if (!this.ended) resolve();
          };
        });
      },
      exit: (exitStatus) => this.end({ exitStatus }),
    };
  }
}
