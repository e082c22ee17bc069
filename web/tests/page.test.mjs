// The page in a real browser (Debian's Chromium, headless, driven through puppeteer-core), served from
// 127.0.0.1: what a visitor sees and does, and the canvas's pixels against the native player's snapshots.
//   KELPY_NATIVE=build/kelpy KELPY_DEMO=build/demo node --test web/tests/page.test.mjs
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import {cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';

import {zipSync} from 'fflate';
import puppeteer from 'puppeteer-core';

import {rgbOfPng, screenFile} from './fixtures.mjs';
import {serve} from './server.mjs';

const top = resolve(import.meta.dirname, '../..');
const native = resolve(process.env.KELPY_NATIVE || join(top, 'build-web/native/kelpy'));
const demo = resolve(process.env.KELPY_DEMO || join(top, 'build-web/native/demo'));
const site = join(top, 'build-web/site');
const work = mkdtempSync(join(tmpdir(), 'kelpy-page-'));

// Small presentations of our own, each as the files of a folder.
const colourScreen = (colour) => screenFile([`O${colour}`, 'RF10 10 320 110', 'O15', 'RB40 40 200 90']);
const presentations = {
  three: {
    'kelpy.cfg': 'one.scr\r\ntwo.scr\r\nthree.scr\r\n',
    'one.scr': colourScreen(1),
    'two.scr': colourScreen(2),
    'three.scr': colourScreen(4),
  },
  other: {
    'SHOW.CFG': 'ONE.SCR\r\n',
    'ONE.SCR': colourScreen(5),
  },
  print: {
    'VIEW.SCR': screenFile(['O1', 'RF10 10 320 110', 'O14', 'tv20 20 300 100 DEFAULT', '10 notes.txt']),
    'NOTES.TXT': Array.from({length: 30}, (_, i) => `Note ${i + 1}: the lighthouse keeper \x82crit`).join('\r\n'),
  },
  programs: {
    'kelpy.cfg': 'run.scr\r\n',
    'run.scr': screenFile(['O2', 'RF10 10 320 110', 's GAME.EXE', 's GAME.EXE', 'O14', 'RB40 40 200 90']),
    'GAME.EXE': 'MZ',
  },
  nothing: {'readme.txt': 'no presentation here\r\n'},
  tones: {
    'kelpy.cfg': 'quiet.scr\r\ntones.scr\r\n',
    'quiet.scr': colourScreen(1),
    'tones.scr': screenFile(['O2', 'RF10 10 320 110', ...Array(40).fill(['S440 60', 'S0 40']).flat()]),
  },
};

function zipOf(files, folder = '') {
  const entries = {};
  for (const [name, text] of Object.entries(files)) entries[folder + name] = Buffer.from(text, 'latin1');
  return Buffer.from(zipSync(entries));
}

// The native player's snapshot of `folder` played with `events` (and `options`), as RGB.
function nativeSnapshot(folder, first, events, options = []) {
  const dir = mkdtempSync(join(work, 'native-'));
  cpSync(folder, dir, {recursive: true});
  writeFileSync(join(dir, 'events.txt'), events);
  const run = spawnSync(native, ['--headless', ...options, '--events', 'events.txt', first], {cwd: dir});
  assert.equal(run.status, 0, String(run.stderr));
  return rgbOfPng(readFileSync(join(dir, 'a.png')));
}

function folderOf(name) {
  const dir = mkdtempSync(join(work, `${name}-`));
  for (const [file, text] of Object.entries(presentations[name])) writeFileSync(join(dir, file), text, 'latin1');
  return dir;
}

let server;
let browser;
before(async () => {
  const extra = new Map();
  for (const name of Object.keys(presentations)) extra.set(`/${name}.zip`, zipOf(presentations[name], `${name}/`));
  extra.set('/broken.zip', Buffer.from('PK\x03\x04 this is no zip at all', 'latin1'));
  extra.set('/ONE.SCR', Buffer.from(presentations.other['ONE.SCR'], 'latin1'));
  server = await serve(site, extra);
  const chromium = process.env.KELPY_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // Chromium's sandbox cannot start for root.
    args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
  });
});
after(async () => {
  await browser?.close();
  await server?.close();
  rmSync(work, {recursive: true, force: true});
});

async function open(query = '') {
  const page = await browser.newPage();
  await page.setViewport({width: 1000, height: 800});
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.evaluateOnNewDocument(() => {
    // The print dialog, as the test sees it: what the page shows it.
    window.printed = [];
    window.print = () => window.printed.push(document.getElementById('printout').textContent);
  });
  await page.goto(server.url + query);
  return page;
}

async function titled(page, text) {
  try {
    await page.waitForFunction((t) => document.title.includes(t), {timeout: 10000}, text);
  } catch (error) {
    throw new Error(`the title did not come to name ${text}: it is ${await page.title()}`);
  }
}
const status = (page) => page.$eval('#status', (line) => line.textContent);

// The frame the page shows, 1:1 from its canvas, once the player has only waited for input for a while.
async function settledFrame(page) {
  await page.waitForFunction(
      () => window.kelpy && window.kelpy.framesShown > 0 && performance.now() - window.kelpy.lastActive > 500,
      {timeout: 10000, polling: 100});
  const {width, height, data} = await page.evaluate(() => {
    const canvas = document.getElementById('frame');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < pixels.length; i += 4) binary += String.fromCharCode(pixels[i], pixels[i + 1], pixels[i + 2]);
    return {width: canvas.width, height: canvas.height, data: btoa(binary)};
  });
  return {width, height, rgb: Buffer.from(data, 'base64')};
}

function assertSamePicture(ours, theirs) {
  assert.equal(`${ours.width}x${ours.height}`, `${theirs.width}x${theirs.height}`);
  let differ = 0;
  const box = {left: ours.width, top: ours.height, right: -1, bottom: -1};
  for (let i = 0; i < ours.width * ours.height; ++i) {
    if (ours.rgb.compare(theirs.rgb, i * 3, i * 3 + 3, i * 3, i * 3 + 3) === 0) continue;
    ++differ;
    const x = i % ours.width, y = Math.floor(i / ours.width);
    Object.assign(box, {left: Math.min(box.left, x), top: Math.min(box.top, y), right: Math.max(box.right, x),
                        bottom: Math.max(box.bottom, y)});
  }
  assert.equal(differ, 0, `pixels that differ from the native snapshot, within ${JSON.stringify(box)}`);
}

// Where a pixel of the frame lies on the page.
async function pagePoint(page, x, y) {
  return page.$eval('#screen', (canvas, x, y) => {
    const box = canvas.getBoundingClientRect();
    const frame = document.getElementById('frame');
    return {x: box.left + ((x + 0.5) * box.width) / frame.width, y: box.top + ((y + 0.5) * box.height) / frame.height};
  }, x, y);
}

test('the demo plays when the page is opened bare, with the native first screen', async () => {
  const page = await open();
  await titled(page, '1 of 9');
  assert.match(await page.title(), /^kelpy — /);
  assertSamePicture(await settledFrame(page), nativeSnapshot(demo, 'kelpy.cfg', 'wait 2000\nsnap a.png\n'));
  await page.close();
});

test('keys and clicks on the picture move through the demo, keys only while it has focus', async () => {
  const page = await open();
  await titled(page, '1 of 9');
  await settledFrame(page);
  await page.$eval('#screen', (canvas) => canvas.blur());
  await page.keyboard.press('n');
  await new Promise((done) => setTimeout(done, 300));
  assert.match(await page.title(), /1 of 9/, 'a key without the picture\'s focus is the browser\'s');
  await page.focus('#screen');
  await page.keyboard.press('n');
  await titled(page, '2 of 9');

  await page.reload();
  await titled(page, '1 of 9');
  await settledFrame(page);
  // The menu bar's third item, Next, in the bar at the top left of the 640x200 picture.
  const next = await pagePoint(page, 19, 50);
  await page.mouse.click(next.x, next.y);
  await titled(page, '2 of 9');
  await page.close();
});

test('a .zip given by ?p= plays, its pixels the native ones', async () => {
  const page = await open('?p=three.zip');
  await titled(page, '1 of 3');
  assertSamePicture(await settledFrame(page), nativeSnapshot(folderOf('three'), 'kelpy.cfg', 'wait 1000\nsnap a.png\n'));
  await page.keyboard.press('n');
  await titled(page, '2 of 3');
  assertSamePicture(await settledFrame(page),
                    nativeSnapshot(folderOf('three'), 'kelpy.cfg', 'wait 1000\nkey n\nwait 1000\nsnap a.png\n'));
  await page.close();
});

test('a single screen file given by ?p= plays', async () => {
  const page = await open('?p=ONE.SCR');
  await page.waitForFunction(() => window.kelpy.state === 'playing');
  assertSamePicture(await settledFrame(page), nativeSnapshot(folderOf('other'), 'ONE.SCR', 'wait 1000\nsnap a.png\n'));
  await page.close();
});

test('a .zip chosen through Open plays, and ?args= reaches the player', async () => {
  const page = await open('?args=--display%20ega');
  await titled(page, '1 of 9');
  const zip = join(work, 'chosen.zip');
  writeFileSync(zip, zipOf(presentations.other));
  const input = await page.$('#zip-input');
  await input.uploadFile(zip);
  await titled(page, 'SHOW.CFG');
  assertSamePicture(await settledFrame(page),
                    nativeSnapshot(folderOf('other'), 'SHOW.CFG', 'wait 1000\nsnap a.png\n', ['--display', 'ega']));
  await page.close();
});

test('a folder chosen through Open folder plays; one without a presentation is said so', async () => {
  const page = await open();
  await titled(page, '1 of 9');
  await (await page.$('#folder-input')).uploadFile(folderOf('three'));
  await titled(page, '1 of 3');
  assertSamePicture(await settledFrame(page), nativeSnapshot(folderOf('three'), 'kelpy.cfg', 'wait 1000\nsnap a.png\n'));
  const empty = join(work, 'empty');
  mkdirSync(empty);
  writeFileSync(join(empty, 'readme.txt'), 'nothing to play');
  await (await page.$('#folder-input')).uploadFile(empty);
  await page.waitForFunction(() => document.getElementById('status').textContent !== '', {timeout: 10000});
  assert.equal(await status(page), 'empty: no kelpy.cfg or screen file found');
  assert.match(await page.title(), /1 of 3/, 'the presentation playing plays on');
  await page.close();
});

test('a .zip dropped on the picture plays', async () => {
  const page = await open();
  await titled(page, '1 of 9');
  const zip = zipOf(presentations.three).toString('base64');
  await page.$eval('#stage', (stage, zip) => {
    const bytes = Uint8Array.from(atob(zip), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], 'dropped.zip', {type: 'application/zip'}));
    stage.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
  }, zip);
  await titled(page, '1 of 3');
  await page.close();
});

test('resume survives a reload, and one presentation never sees another\'s files', async () => {
  const page = await open('?p=three.zip');
  await titled(page, '1 of 3');
  await page.keyboard.press('n');
  await titled(page, '2 of 3');
  await page.keyboard.press('n');
  await titled(page, '3 of 3');
  await page.keyboard.press('q');
  await new Promise((done) => setTimeout(done, 300));
  await page.keyboard.press('y');
  await page.waitForFunction(() => window.kelpy.state === 'ended', {timeout: 10000});
  await page.evaluate(() => window.kelpy.stored);
  await page.reload();
  await titled(page, '1 of 3');
  await settledFrame(page);
  await page.keyboard.press('r');
  await titled(page, '3 of 3');
  const kept = await page.evaluate(() => window.kelpy.run.FS.readFile(window.kelpy.home + '/resume', {encoding: 'utf8'}));
  assert.equal(kept, '3\r\n');

  await page.goto(server.url + '?p=other.zip');
  await titled(page, 'SHOW.CFG');
  const files = await page.evaluate(() => window.kelpy.run.FS.readdir(window.kelpy.home));
  assert.ok(!files.includes('resume'), `another presentation's files: ${files}`);
  await page.close();
});

test('a Live Text print opens the print dialog on the printed bytes; --print-to writes them in storage', async () => {
  const dir = folderOf('print');
  writeFileSync(join(dir, 'events.txt'), 'wait 500\nkey p\nwait 200\nkey y\nwait 500\n');
  spawnSync(native, ['--headless', '--events', 'events.txt', '--print-to', 'out.prn', 'VIEW.SCR'], {cwd: dir});
  const expected = readFileSync(join(dir, 'out.prn'));
  assert.ok(expected.length > 0);
  const print = async (page) => {
    await page.waitForFunction(() => window.kelpy.state === 'playing');
    await settledFrame(page);
    await page.keyboard.press('p');
    await new Promise((done) => setTimeout(done, 300));
    await page.keyboard.press('y');
  };

  const page = await open('?p=print.zip');
  await print(page);
  await page.waitForFunction(() => window.printed.length > 0, {timeout: 10000});
  const {bytes, shown} = await page.evaluate(() => ({
    bytes: btoa(String.fromCharCode(...window.kelpy.prints[0].bytes)),
    shown: window.printed[0],
  }));
  assert.ok(Buffer.from(bytes, 'base64').equals(expected), 'the print dialog has the native printed bytes');
  assert.match(shown, /Note 30: the lighthouse keeper écrit\n/);
  await page.emulateMediaType('print');
  assert.equal(await page.$eval('#printout', (element) => getComputedStyle(element).fontFamily), 'monospace');
  await page.close();

  const toFile = await open('?p=print.zip&args=--print-to%20out.prn');
  await print(toFile);
  await toFile.waitForFunction(() => {
    try {
      return window.kelpy.run.FS.stat(window.kelpy.home + '/out.prn').size > 0;
    } catch {
      return false;
    }
  }, {timeout: 10000});
  await new Promise((done) => setTimeout(done, 300));
  const file = await toFile.evaluate(
      () => btoa(String.fromCharCode(...window.kelpy.run.FS.readFile(window.kelpy.home + '/out.prn'))));
  assert.ok(Buffer.from(file, 'base64').equals(expected), '--print-to wrote them in the page\'s storage');
  assert.equal(await toFile.evaluate(() => window.printed.length), 0, 'a printer file, not the dialog');
  await toFile.close();
});

test('a program line says once that programs do not run here', async () => {
  const page = await open('?p=programs.zip');
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('programs do not run here'),
                             {timeout: 10000});
  assert.equal((await status(page)).match(/programs do not run here/g).length, 1);
  assertSamePicture(await settledFrame(page), nativeSnapshot(folderOf('programs'), 'kelpy.cfg', 'wait 1000\nsnap a.png\n'));
  await page.close();
});

test('bad input says one clear line and changes nothing else', async (t) => {
  const cases = [
    ['?p=broken.zip', /broken\.zip: not a zip file$/, 'loading'],
    ['?p=no-such.zip', /no-such\.zip: could not be fetched \(HTTP 404\)$/, 'loading'],
    ['?p=nothing.zip', /nothing\.zip: no kelpy\.cfg or screen file found$/, 'loading'],
    ['?args=--display%20vgaa', /^kelpy: unknown display 'vgaa'$/, 'ended'],
  ];
  for (const [query, line, state] of cases) {
    await t.test(query, async () => {
      const page = await open(query);
      await page.waitForFunction(() => document.getElementById('status').textContent !== '', {timeout: 10000});
      await new Promise((done) => setTimeout(done, 300));
      assert.match(await status(page), line);
      assert.equal(await page.evaluate(() => window.kelpy.state), state);
      await page.close();
    });
  }
  await t.test('a broken .zip opened while the demo plays', async () => {
    const page = await open();
    await titled(page, '1 of 9');
    const before = await settledFrame(page);
    const broken = join(work, 'broken.zip');
    writeFileSync(broken, 'PK\x03\x04 not really');
    await (await page.$('#zip-input')).uploadFile(broken);
    await page.waitForFunction(() => document.getElementById('status').textContent !== '', {timeout: 10000});
    assert.equal(await status(page), 'broken.zip: not a zip file');
    assert.match(await page.title(), /1 of 9/);
    assertSamePicture(await settledFrame(page), before);
    await page.keyboard.press('n');
    await titled(page, '2 of 9');
    await page.close();
  });
});

test('the speaker sounds from the first key on, and Mute silences it', async () => {
  const page = await open('?p=tones.zip');
  await titled(page, '1 of 2');
  await settledFrame(page);
  assert.equal(await page.evaluate(() => window.kelpy.sound.context), null, 'no sound before a key or click');
  await page.keyboard.press('n');
  await titled(page, '2 of 2');
  await page.waitForFunction(() => window.kelpy.sound.heard > 3, {timeout: 10000});
  assert.equal(await page.evaluate(() => window.kelpy.sound.context.state), 'running');
  await page.click('#mute');
  await page.waitForFunction(() => window.kelpy.sound.muted > 3, {timeout: 10000});
  assert.equal(await page.$eval('#mute', (button) => button.getAttribute('aria-pressed')), 'true');
  await page.close();
});

test('the picture is shown at 4:3 in whole steps when they fit, and F11 or the button goes fullscreen', async () => {
  const page = await open();
  await titled(page, '1 of 9');
  await settledFrame(page);
  const sizes = [];
  for (const [width, height] of [[1000, 800], [1400, 1100], [500, 420]]) {
    await page.setViewport({width, height});
    await new Promise((done) => setTimeout(done, 100));
    sizes.push(await page.$eval('#screen', (canvas) => [canvas.width, canvas.height]));
  }
  assert.deepEqual(sizes.slice(0, 2), [[640, 480], [1280, 960]]);
  const [w, h] = sizes[2];
  assert.ok(w <= 500 && Math.abs(w / h - 4 / 3) < 0.01, `fitted ${w}x${h}`);

  await page.focus('#screen');
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === document.getElementById('stage'));
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.match(await page.title(), /1 of 9/, 'F11 and the button are not keys for the player');
  await page.close();
});
