// The key presses waiting for the program, in the form it takes them
// (platform/web/page.h's KeyRecord: a virtual key, the page's modifier bits,
// the character typed), no more than it allows; what does not fit is
// dropped, as a full terminal buffer drops it.
const recordSize = 3;

export class KeyQueue {
  constructor(capacity) {
    this.capacity = capacity;
    this.records = new Uint32Array(capacity * recordSize);
    this.first = 0;
    this.count = 0;
    this.dropped = 0;
  }

  // False, and the press dropped, when the queue is full.
  push(virtualKey, modifiers, character) {
    if (this.count === this.capacity) {
      this.dropped += 1;
      return false;
    }
    const at = ((this.first + this.count) % this.capacity) * recordSize;
    this.records[at] = virtualKey;
    this.records[at + 1] = modifiers;
    this.records[at + 2] = character;
    this.count += 1;
    return true;
  }

  // Moves the oldest records into `view` (a Uint32Array, three numbers a
  // record); returns how many.
  take(view) {
    const taken = Math.min(this.count, Math.floor(view.length / recordSize));
    for (let i = 0; i < taken; ++i) {
      const at = ((this.first + i) % this.capacity) * recordSize;
      view.set(this.records.subarray(at, at + recordSize), i * recordSize);
    }
    this.first = (this.first + taken) % this.capacity;
    this.count -= taken;
    return taken;
  }
}
