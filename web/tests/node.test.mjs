// The player as WebAssembly under node against the native player: the same runs give the same bytes
// (snapshots, the recorded GIF, the speaker's WAV, the printed file), the same exit status and the
// same lines on stderr.
//   KELPY_NATIVE=build/kelpy KELPY_DEMO=build/demo node --test web/tests/node.test.mjs
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';

import {paced, screenFile} from './fixtures.mjs';

const top = resolve(import.meta.dirname, '../..');
const native = resolve(process.env.KELPY_NATIVE || join(top, 'build-web/native/kelpy'));
const demo = resolve(process.env.KELPY_DEMO || join(top, 'build-web/native/demo'));
const node = join(top, 'build-web/kelpy-node');

// Runs `program` in a fresh copy of `folder` with `args`; returns its status, output and the files
// it left there. Both players run in the same place, so that the paths they name are the same.
const place = join(tmpdir(), `kelpy-web-${process.pid}`);
function runIn(program, folder, args, events) {
  const dir = place;
  rmSync(dir, {recursive: true, force: true});
  try {
    cpSync(folder, dir, {recursive: true});
    if (events !== undefined) writeFileSync(join(dir, 'events.txt'), events);
    const run = spawnSync(program, args, {cwd: dir, encoding: 'latin1', timeout: 60000});
    const files = {};
    for (const name of readdirSync(dir)) files[name] = readFileSync(join(dir, name));
    return {status: run.status, stdout: run.stdout, stderr: run.stderr, files};
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

function assertSameRun(args, events, outputs, folder = demo) {
  const ours = runIn(node, folder, args, events);
  const theirs = runIn(native, folder, args, events);
  assert.equal(ours.status, theirs.status, 'exit status');
  assert.equal(ours.stderr, theirs.stderr, 'stderr');
  assert.equal(ours.stdout, theirs.stdout, 'stdout');
  for (const name of outputs) {
    assert.ok(theirs.files[name] && theirs.files[name].length > 0, `the native run made ${name}`);
    assert.ok(ours.files[name], `the wasm run made ${name}`);
    assert.ok(ours.files[name].equals(theirs.files[name]), `${name} is byte for byte the native one`);
  }
  return ours;
}

test('the demo in auto mode: snapshot, GIF and WAV equal the native run', () => {
  const events = readFileSync(join(demo, 'auto.txt'), 'latin1') + '\n';
  assertSameRun(
      ['--headless', '--events', 'auto.txt', '--screenshot', 'end.png', '--record', 'run.gif', '--audio-out',
       'run.wav', 'kelpy.cfg'],
      undefined, ['end.png', 'run.gif', 'run.wav']);
  assert.ok(events.includes('key A'), 'auto.txt still plays auto mode');
});

// The menu bar's keys, shown and hidden: each run's snapshots against the native ones.
test('menu bar keys, shown and hidden, draw what the native player draws', async (t) => {
  const cases = {
    'help by F1': 'key F1\nsnap a.png\nkey Esc',
    'help by ;': 'key ;\nsnap a.png\nkey Esc',
    'next, back': 'key n\nsnap a.png\nkey n\nsnap b.png\nkey b',
    'goto 4': 'key g\ntype 4\nkey Enter\nsnap a.png',
    'find lighthouse': 'key f\ntype lighthouse\nkey Enter\nsnap a.png\nkey Esc',
    'search by s': 'key s\ntype keeper\nkey Enter\nsnap a.png\nkey Esc',
    'move the bar': 'key m\nkey Right\nkey Right\nkey Down\nkey Enter\nsnap a.png',
    'quit, writing resume': 'key q\nwait 300\nkey y',
    'quit asked, then no': 'key q\nsnap a.png\nkey n\nsnap b.png',
    'pointer click on Next': 'move 19 50\nclick 19 50\nsnap a.png',
  };
  for (const [name, events] of Object.entries(cases)) {
    await t.test(name, () => {
      const snaps = [...events.matchAll(/snap (\S+)/g)].map((m) => m[1]);
      if (events.endsWith('key y')) snaps.push('resume');
      assertSameRun(['--headless', '--events', 'events.txt', '--screenshot', 'end.png', 'kelpy.cfg'],
                    paced('wait 2000\n' + events), ['end.png', ...snaps]);
    });
  }
});

test('a Live Text print writes the native bytes with --print-to', () => {
  const folder = mkdtempSync(join(tmpdir(), 'kelpy-web-print-'));
  try {
    const lines = [];
    for (let i = 1; i <= 30; ++i) lines.push(`Note ${i}: the lighthouse keeper \x82crit`);
    writeFileSync(join(folder, 'notes.txt'), lines.join('\r\n') + '\r\n', 'latin1');
    writeFileSync(join(folder, 'view.scr'),
                  screenFile(['O1', 'RF10 10 320 110', 'O14', 'tv20 20 300 100 DEFAULT', '10 notes.txt']));
    const ours = assertSameRun(['--headless', '--events', 'events.txt', '--print-to', 'out.prn', 'view.scr'],
                               paced('key p\nkey y\nkey Esc'), ['out.prn'], folder);
    assert.match(ours.files['out.prn'].toString('latin1'), /Note 30: the lighthouse keeper/);
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
});

test('our own options fail as the native player fails', async (t) => {
  for (const args of [['--display', 'vgaa'], ['--headless', 'no-such.cfg'], ['--headless', '--events', 'none.txt']]) {
    await t.test(args.join(' '), () => {
      const ours = runIn(node, demo, args);
      const theirs = runIn(native, demo, args);
      assert.equal(ours.status, theirs.status);
      assert.equal(ours.stderr, theirs.stderr);
      assert.equal(ours.stdout, theirs.stdout);
    });
  }
});
