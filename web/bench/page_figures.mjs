// The page's figures in Debian's Chromium, served from 127.0.0.1: the time from navigation to the
// demo's first frame on the canvas with nothing cached, the main thread's busy share while the demo
// rests at its menu bar, and how closely a chain of timed screens keeps its time.
//   node web/bench/page_figures.mjs SITE_DIR [RUNS]
import {execFileSync} from 'node:child_process';

import {zipSync} from 'fflate';
import puppeteer from 'puppeteer-core';

import {screenFile} from '../tests/fixtures.mjs';
import {serve} from '../tests/server.mjs';

const site = process.argv[2];
const runs = Number(process.argv[3] || 15);

// Twenty screens, each a new colour held 500 ms before it chains to the next.
const timedScreens = 20;
const timedMs = 500;
const timed = {};
for (let i = 0; i < timedScreens; ++i) {
  const lines = ['mode0', `O${(i % 15) + 1}`, 'RF0 0 639 199', `D${timedMs}`];
  if (i + 1 < timedScreens) lines.push(`J S${i + 1}.SCR`);
  timed[`S${i}.SCR`] = Buffer.from(screenFile(lines), 'latin1');
}
const server = await serve(site, new Map([['/timed.zip', Buffer.from(zipSync(timed))]]));
const chromium = process.env.KELPY_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});

// Each run in a context of its own with the cache off: nothing of an earlier run helps.
const times = [];
for (let i = 0; i < runs; ++i) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  await page.goto(server.url);
  await page.waitForFunction(() => window.kelpy && window.kelpy.firstFrameAt !== undefined, {polling: 5});
  times.push(await page.evaluate(() => window.kelpy.firstFrameAt));
  await context.close();
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`page to first screen, nothing cached: median ${median.toFixed(0)} ms over ${runs} loads ` +
            `(fastest ${times[0].toFixed(0)}, slowest ${times[times.length - 1].toFixed(0)})`);

// The main thread's task time over ten seconds of the menu bar, against the wall clock.
const page = await browser.newPage();
await page.goto(server.url);
await page.waitForFunction(
    () => window.kelpy && window.kelpy.framesShown > 0 && performance.now() - window.kelpy.lastActive > 1000,
    {polling: 100});
const before = await page.metrics();
await new Promise((done) => setTimeout(done, 10000));
const after = await page.metrics();
const busy = (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp);
console.log(`idle page at the menu bar: main thread busy ${(busy * 100).toFixed(2)} % over ` +
            `${(after.Timestamp - before.Timestamp).toFixed(1)} s`);

// The chain's screens, from the first one's frame to the last one's, against the delays between them.
const chain = await browser.newPage();
await chain.evaluateOnNewDocument(() => {
  window.kelpy = undefined;
  Object.defineProperty(window, 'kelpy', {
    configurable: true,
    set(value) {
      value.frameTimes = [];
      Object.defineProperty(window, 'kelpy', {value, writable: true, configurable: true});
    },
  });
});
await chain.goto(server.url + '?p=timed.zip');
await chain.waitForFunction((n) => window.kelpy && window.kelpy.frameTimes.length >= n, {timeout: 60000, polling: 50},
                            timedScreens);
await new Promise((done) => setTimeout(done, 500));
const frames = await chain.evaluate(() => window.kelpy.frameTimes);
const took = frames[timedScreens - 1] - frames[0];
const nominal = (timedScreens - 1) * timedMs;
console.log(`timed screens: ${timedScreens - 1} delays of ${timedMs} ms took ${took.toFixed(1)} ms in the page ` +
            `(${(((took - nominal) / nominal) * 100).toFixed(2)} % off; ${frames.length} frames)`);
await browser.close();
await server.close();
