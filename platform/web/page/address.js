// What the page's address asks for: the command line's five positional
// arguments from named ones, the pace, and the directory file; and the
// command line that stands for them, as a shell would need it typed.

// What a bare address runs: the show the README opens with, on the sample
// directory's first target. Only a value left out (or left empty) is taken
// from here; a 0 given is passed on, and the program makes it random, just
// as on the command line.
const standardShow = { rain: '10', panel: '11', lock: '14', chance: '500', code: 'ORCA' };
const sampleDirectory = 'hosts.dat';

// `search`: the address's query, as location.search gives it.
export function runSettings(search) {
  const address = new URLSearchParams(search);
  return {
    args: Object.entries(standardShow).map(([name, standard]) => address.get(name) || standard),
    speed: address.get('speed'),
    hosts: address.get('hosts') || null,
  };
}

// Where the directory file comes from: the sample beside the page, or
// another file of the page's own site (`page`, the page's address); none
// from anywhere else. `note` says where it came from when not the sample.
export function directorySource(hosts, page) {
  const name = hosts ?? sampleDirectory;
  const url = new URL(name, page);
  if (url.origin !== new URL(page).origin) return { url: null, note: `${name} is not on this site` };
  return { url, name, note: hosts === null ? null : `hosts.dat from ${name}` };
}

// As a shell would need it typed.
export function quoted(argument) {
  return /^[A-Za-z0-9_.,:+=@%/-]+$/.test(argument) ? argument : `'${argument.replaceAll("'", "'\\''")}'`;
}

export function commandLine({ args, speed }, directoryNote) {
  const variable = speed === null ? '' : `DECRYPT_SPEED=${quoted(speed)} `;
  const note = directoryNote === null ? '' : ` (${directoryNote})`;
  return `${variable}decrypt ${args.map(quoted).join(' ')}${note}`;
}
