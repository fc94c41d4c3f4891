// The page's address as the program's arguments, pace and directory file,
// and the command line shown for them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { commandLine, directorySource, quoted, runSettings } from '../../../platform/web/page/address.js';

const standard = ['10', '11', '14', '500', 'ORCA'];
const settingsCases = [
  { name: 'nothing given: the standard show', search: '', args: standard },
  { name: 'only a code: the standard show on that target', search: '?code=ORCA', args: standard },
  { name: 'a code, the rest standard', search: '?code=ABCD', args: ['10', '11', '14', '500', 'ABCD'] },
  {
    name: 'every argument by name, in any order',
    search: '?code=ABCD&chance=50&lock=4&panel=1&rain=2',
    args: ['2', '1', '4', '50', 'ABCD'],
  },
  // The program makes a colour or chance of 0 random.
  { name: 'an explicit 0 stays', search: '?rain=0&chance=0', args: ['0', '11', '14', '0', 'ORCA'] },
  {
    name: 'an empty value is left out',
    search: '?rain=&panel=7&code=',
    args: ['10', '7', '14', '500', 'ORCA'],
  },
  {
    name: 'values passed on as given',
    search: '?rain=x%20y&code=AB',
    args: ['x y', '11', '14', '500', 'AB'],
  },
  {
    name: 'the pace and another directory',
    search: '?speed=max&hosts=other.dat',
    args: standard,
    speed: 'max',
    hosts: 'other.dat',
  },
  { name: 'an empty directory name is the sample', search: '?hosts=', args: standard },
];

// No speed or directory named: the standard pace and the sample.
for (const { name, search, args, speed = null, hosts = null } of settingsCases) {
  test(`address: ${name}`, () => {
    assert.deepEqual(runSettings(search), { args, speed, hosts });
  });
}

const site = 'http://127.0.0.1:8000/decrypt/';
const page = `${site}index.html?rain=3`;
const source = (hosts) => {
  const found = directorySource(hosts, page);
  return [found.url?.href ?? null, found.note];
};

test('directory file: the sample beside the page', () => {
  assert.deepEqual(source(null), [`${site}hosts.dat`, null]);
});

test('directory file: another file of the site', () => {
  assert.deepEqual(source('more/other.dat'), [`${site}more/other.dat`, 'hosts.dat from more/other.dat']);
});

// An address without a scheme is another site too.
for (const hosts of ['http://example.com/hosts.dat', '//example.com/hosts.dat']) {
  test(`directory file: ${hosts} is on another site`, () => {
    assert.deepEqual(source(hosts), [null, `${hosts} is not on this site`]);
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
