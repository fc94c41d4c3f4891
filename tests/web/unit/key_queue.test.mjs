// The bounded queue of key presses waiting for the program.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { KeyQueue } from '../../../platform/web/page/key_queue.js';

const take = (queue, records) => {
  const view = new Uint32Array(3 * records);
  const count = queue.take(view);
  return Array.from({ length: count }, (_, i) => Array.from(view.subarray(3 * i, 3 * i + 3)));
};

test('presses come out oldest first, as many as the view holds', () => {
  const queue = new KeyQueue(8);
  for (let key = 1; key <= 5; ++key) queue.push(key, key * 10, key * 100);
  assert.deepEqual(take(queue, 2), [
    [1, 10, 100],
    [2, 20, 200],
  ]);
  assert.deepEqual(take(queue, 8), [
    [3, 30, 300],
    [4, 40, 400],
    [5, 50, 500],
  ]);
  assert.deepEqual(take(queue, 8), []);
});

test('a full queue drops what comes and counts it; what it holds stays', () => {
  const queue = new KeyQueue(3);
  const pushed = [1, 2, 3, 4, 5].map((key) => queue.push(key, 0, 0));
  assert.deepEqual(pushed, [true, true, true, false, false]);
  assert.equal(queue.dropped, 2);
  assert.deepEqual(
    take(queue, 5).map(([key]) => key),
    [1, 2, 3],
  );
});

test('room taken out is room again, across the end of its storage', () => {
  const queue = new KeyQueue(3);
  let next = 1;
  const seen = [];
  for (let round = 0; round < 5; ++round) {
    while (queue.push(next, 0, 0)) next += 1;
    seen.push(...take(queue, 2).map(([key]) => key));
  }
  seen.push(...take(queue, 3).map(([key]) => key));
  assert.deepEqual(
    seen,
    Array.from({ length: seen.length }, (_, i) => i + 1),
  );
  assert.equal(queue.count, 0);
});
