// The page's address as the program's arguments, pace and directory file,
// and the command line shown for them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { commandLine, directorySource, quoted, runSettings } from '../../../platform/web/page/address.js';

const standard = ['10', '11', '14', '500', 'ORCA'];
const settingsCases = [
  { name: 'nothing given: the standard show', search: '', args: standard, speed: null, hosts: null },
  {
    name: 'only a code: the standard show on that target',
    search: '?code=ORCA',
    args: standard,
    speed: null,
    hosts: null,
  },
  {
    name: 'a code of its own, the rest standard',
    search: '?code=ABCD',
    args: ['10', '11', '14', '500', 'ABCD'],
    speed: null,
    hosts: null,
  },
  {
    name: 'every argument by name, in any order',
    search: '?code=ABCD&chance=50&lock=4&panel=1&rain=2',
    args: ['2', '1', '4', '50', 'ABCD'],
    speed: null,
    hosts: null,
  },
  {
    name: 'an explicit 0 stays, for the program to make random',
    search: '?rain=0&chance=0',
    args: ['0', '11', '14', '0', 'ORCA'],
    speed: null,
    hosts: null,
  },
  {
    name: 'a value left empty is left out',
    search: '?rain=&panel=7&code=',
    args: ['10', '7', '14', '500', 'ORCA'],
    speed: null,
    hosts: null,
  },
  {
    name: 'values passed on as given',
    search: '?rain=x%20y&code=AB',
    args: ['x y', '11', '14', '500', 'AB'],
    speed: null,
    hosts: null,
  },
  {
    name: 'the pace and another directory',
    search: '?speed=max&hosts=other.dat',
    args: standard,
    speed: 'max',
    hosts: 'other.dat',
  },
  {
    name: 'an empty directory name is the sample',
    search: '?hosts=',
    args: standard,
    speed: null,
    hosts: null,
  },
];

for (const { name, search, args, speed, hosts } of settingsCases) {
  test(`address: ${name}`, () => {
    assert.deepEqual(runSettings(search), { args, speed, hosts });
  });
}

const page = 'http://127.0.0.1:8000/decrypt/index.html?rain=3';
const directoryCases = [
  {
    name: 'the sample beside the page',
    hosts: null,
    url: 'http://127.0.0.1:8000/decrypt/hosts.dat',
    note: null,
  },
  {
    name: 'another file of the site',
    hosts: 'more/other.dat',
    url: 'http://127.0.0.1:8000/decrypt/more/other.dat',
    note: 'hosts.dat from more/other.dat',
  },
  {
    name: 'a file on another site',
    hosts: 'http://example.com/hosts.dat',
    url: null,
    note: 'http://example.com/hosts.dat is not on this site',
  },
  {
    name: 'an address without a scheme is another site too',
    hosts: '//example.com/hosts.dat',
    url: null,
    note: '//example.com/hosts.dat is not on this site',
  },
];

for (const { name, hosts, url, note } of directoryCases) {
  test(`directory file: ${name}`, () => {
    const source = directorySource(hosts, page);
    assert.deepEqual([source.url?.href ?? null, source.note], [url, note]);
  });
}

const quotingCases = [
  { name: 'a plain word stays as it is', argument: 'ORCA', typed: 'ORCA' },
  { name: 'a space needs quotes', argument: 'a b', typed: "'a b'" },
  { name: 'a quote inside quotes', argument: "it's", typed: "'it'\\''s'" },
  { name: 'a dollar sign is quoted', argument: '$HOME', typed: "'$HOME'" },
  { name: 'nothing at all is quoted', argument: '', typed: "''" },
];

for (const { name, argument, typed } of quotingCases) {
  test(`quoting: ${name}`, () => {
    assert.equal(quoted(argument), typed);
  });
}

test('the command line names the pace and where the directory file came from', () => {
  const settings = runSettings('?speed=2 x&rain=5');
  assert.equal(
    commandLine(settings, 'hosts.dat from other.dat'),
    "DECRYPT_SPEED='2 x' decrypt 5 11 14 500 ORCA (hosts.dat from other.dat)",
  );
  assert.equal(commandLine(runSettings(''), null), 'decrypt 10 11 14 500 ORCA');
});
