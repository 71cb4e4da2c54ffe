// The page in headless Chromium, served as a person would serve it and under the browser's own
// rule for sound (no sound before the user's first gesture): it loads without a console error,
// shows the device menu, starts the show and its sound on the key that picks a device, draws
// exactly the frames the show draws in virtual time (the run replayed by the probe with the same
// keys at the same instants), plays sound, and ends at the next stage after a key, with its
// closing line; the screen keeps 4:3 as large as the window allows.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import puppeteer from 'puppeteer-core';

import { kHeight, kWidth, probeFrame, runProbe, webBuild } from './probe.mjs';

const kChromium = process.env.GLIMO_CHROMIUM ?? '/usr/bin/chromium';
const kClosingLine = 'WOW!!, That was a fantastic demo!';
const kFrameNs = 16800000000 / 1007;

let server;
let browser;
let profile;
let origin;

function serve(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
                        { stdio: ['ignore', 'pipe', 'pipe'] });
    let seen = '';
    child.stdout.on('data', (d) => {
      seen += d;
      const m = /port (\d+)/.exec(seen);
      if (m) resolve({ child, origin: `http://127.0.0.1:${m[1]}` });
    });
    child.on('exit', (code) => reject(new Error(`http.server exited with ${code}`)));
  });
}

before(async () => {
  ({ child: server, origin } = await serve(webBuild));
  profile = await mkdtemp(path.join(tmpdir(), 'glimo-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: kChromium, headless: true, args, defaultViewport: null });
});

after(async () => {
  await browser?.close();
  server?.kill();
  if (profile) await rm(profile, { recursive: true, force: true });
});

// page.evaluate and what is built on it (waitForFunction, $eval, title) run as a user gesture,
// which would let the page start its sound before any key. This reads the page as one of its
// own scripts would, with no gesture.
async function quietReader(page) {
  const cdp = await page.createCDPSession();
  const read = async (fn, ...args) => {
    const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', {
      expression: `(${fn})(...${JSON.stringify(args)})`, returnByValue: true, awaitPromise: true, userGesture: false,
    });
    if (exceptionDetails) throw new Error(`in the page: ${exceptionDetails.exception?.description}`);
    return result.value;
  };
  // Reads fn until ok(its value) holds, and returns that value.
  read.until = async (fn, ok, timeout, what) => {
    for (const end = Date.now() + timeout; ;) {
      const value = await read(fn);
      if (ok(value)) return value;
      if (Date.now() > end) throw new Error(`waited ${timeout} ms for ${what}; the last reading: ${value}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  return read;
}

// The state of the page's audio context, 'none' before there is one.
const audioState = () => window.Module?.SDL2?.audioContext?.state ?? 'none';

// Pixels of the lit (non-black) dots of a canvas capture in scan lines [y0, y1).
function litDots(rgba, y0, y1) {
  let n = 0;
  for (let i = y0 * 640 * 4; i < y1 * 640 * 4; i += 4) if (rgba[i] | rgba[i + 1] | rgba[i + 2]) ++n;
  return n;
}

// The canvas as its frame and its dots, read at one moment.
const canvasShot = () => {
  const c = document.getElementById('canvas');
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  return { frame: window.glimo.frame, width: c.width, height: c.height, rgba: Array.from(data) };
};

// How many of a canvas capture's dots differ from a probe's frame (each pixel two dots wide).
function differingDots(rgba, expected) {
  let differing = 0;
  for (let y = 0; y < kHeight; ++y) {
    for (let x = 0; x < 2 * kWidth; ++x) {
      const v = expected[y * kWidth + (x >> 1)];
      const i = (y * 640 + x) * 4;
      if (rgba[i] !== (v >>> 16 & 255) || rgba[i + 1] !== (v >>> 8 & 255) || rgba[i + 2] !== (v & 255)
          || rgba[i + 3] !== 255) ++differing;
    }
  }
  return differing;
}

test('the page plays the show as the show runs in virtual time', { timeout: 120000 }, async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page: ${e.message}`));
  page.on('response', (r) => { if (!r.ok()) problems.push(`response: ${r.status()} ${r.url()}`); });
  page.on('requestfailed', (r) => problems.push(`request: ${r.url()} ${r.failure()?.errorText}`));

  // Until the sound runs, the page is read without a gesture, so that the key is the first.
  const read = await quietReader(page);
  // The browser's own rule holds: a page that had no gesture gets no sound.
  assert.equal(await read(() => new Promise((done) => {
    const probe = new AudioContext();
    setTimeout(() => { done(probe.state); probe.close(); }, 300);
  })), 'suspended', 'the browser lets a page start sound with no gesture');
  await page.goto(`${origin}/`);
  assert.equal(await read(() => document.title), 'glimo');
  const menu = await read.until(() => document.getElementById('text').textContent,
                                (text) => text.includes('Select an output device'), 30000, 'the device menu');
  assert.match(menu, /h\. {4}Sound Blaster/);
  assert.equal(await read(() => navigator.userActivation.hasBeenActive), false, 'a gesture before the first key');
  assert.notEqual(await read(audioState), 'running', 'sound before the first key');

  // Sound Blaster: the key is the gesture that starts the sound too.
  await page.keyboard.press('h');
  await read.until(audioState, (state) => state === 'running', 10000, 'the sound to start on the key');
  await page.waitForFunction(() => window.glimo.graphics, { timeout: 10000 });
  const menuKey = await page.evaluate(() => window.glimo.keys[0]);
  assert.equal(menuKey.code, 104);

  // One second in: the title in the upper window, the first intro line in the lower one.
  const firstFrame = Math.ceil(menuKey.ns / kFrameNs);
  await page.waitForFunction((f) => window.glimo.frame >= f, { timeout: 10000 }, firstFrame + 60);
  const shot = await page.evaluate(canvasShot);
  assert.deepEqual([shot.width, shot.height], [640, 480]);
  assert.ok(litDots(shot.rgba, 0, 417) > 2000, 'no title in the upper window');
  assert.ok(litDots(shot.rgba, 417, 480) > 500, 'no intro line in the lower window');
  if (process.env.GLIMO_WEB_SCREENSHOT) await page.screenshot({ path: process.env.GLIMO_WEB_SCREENSHOT });

  // The sound: SDL's audio callback fills WebAudio's buffers with the tune.
  const sound = await page.evaluate(() => new Promise((resolve) => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    const callback = node.onaudioprocess;
    let calls = 0;
    let peak = 0;
    node.onaudioprocess = (e) => {
      callback(e);
      ++calls;
      for (const v of e.outputBuffer.getChannelData(0)) peak = Math.max(peak, Math.abs(v));
    };
    setTimeout(() => resolve({ calls, peak, state: Module.SDL2.audioContext.state }), 1500);
  }));
  assert.equal(sound.state, 'running');
  assert.ok(sound.calls > 0, 'the audio callback never ran');
  assert.ok(sound.peak > 0, 'the audio callback played silence');

  // A key in the intro ends it at the next intro line, and the show after the pause before the
  // first stage, where it looks for a key again.
  await page.keyboard.press('ArrowDown');  // a key without a character: 0, then its code
  await page.waitForFunction(() => window.glimo.ended, { timeout: 10000 });
  const end = await page.evaluate(() => ({ ...window.glimo, text: document.getElementById('text').textContent }));
  assert.equal(end.exitCode, 0);
  assert.deepEqual(end.keys.slice(1).map((k) => k.code), [0, 0x50]);
  assert.equal(end.keys[1].ns, end.keys[2].ns);
  assert.ok(end.text.includes(kClosingLine), `the page shows: ${end.text}`);
  assert.equal(await page.$eval('#screen', (e) => e.classList.contains('graphics')), false);

  // The same run in virtual time: the frame the canvas showed, and the end at the same instant.
  const replay = await runProbe('wasm', [...end.keys.map((k) => `--key=${k.ns}:${k.code}`), `--frame=${shot.frame}`]);
  assert.equal(Number(replay.report.end_ns), end.endNs);
  const wait = end.endNs - end.keys[1].ns;
  assert.ok(wait > 3000e6 && wait <= 6010e6, `the show ended ${wait} ns after the key`);
  const differing = differingDots(shot.rgba, probeFrame(replay.frames, 0));
  assert.equal(differing, 0, `${differing} dots of frame ${shot.frame} differ from the show's`);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the canvas keeps 4:3, as large as the window allows and centred in it', { timeout: 60000 }, async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => document.getElementById('text').textContent.includes('Select an output device'),
                             { timeout: 30000 });
  await page.keyboard.press('h');
  await page.waitForFunction(() => window.glimo.graphics, { timeout: 10000 });
  // The window, then the canvas's box in it: left, top, width, height.
  const cases = [
    // The viewer's bar (40 px) below the screen, the two centred together.
    [{ width: 1200, height: 700 }, [160, 0, 880, 660]],
    [{ width: 700, height: 900 }, [0, 167.5, 700, 525]],
    [{ width: 640, height: 480 }, [26.67, 0, 586.67, 440]],
  ];
  for (const [viewport, box] of cases) {
    await page.setViewport(viewport);
    const shown = await page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return { box: [r.left, r.top, r.width, r.height], dots: [c.width, c.height] };
    });
    assert.ok(shown.box.every((v, i) => Math.abs(v - box[i]) < 0.5),
              `${viewport.width}x${viewport.height}: the canvas at ${shown.box}, not ${box}`);
    assert.deepEqual(shown.dots, [640, 480]);
  }
  await page.close();
});

test('full screen on the button, on F11 and on Alt+Enter, none of which reaches the show', { timeout: 60000 }, async () => {
  const page = await browser.newPage();
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => document.getElementById('text').textContent.includes('Select an output device'),
                             { timeout: 30000 });
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'screen', { timeout: 5000 });
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => !document.fullscreenElement, { timeout: 5000 });
  await page.click('[data-action="fullscreen"]');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'screen', { timeout: 5000 });
  assert.deepEqual(await page.evaluate(() => window.glimo.keys), []);
  await page.close();
});

test('the mixing comes from the address and the menu, and reaches the kit', { timeout: 60000 }, async () => {
  const page = await browser.newPage();
  await page.goto(`${origin}/?interpolation=spline`);
  await page.waitForFunction(() => window.glimo.mixing === 'spline', { timeout: 30000 });
  assert.equal(await page.$eval('#mixing', (m) => m.value), 'spline');
  await page.waitForFunction(() => document.getElementById('text').textContent.includes('Select an output device'),
                             { timeout: 30000 });
  await page.select('#mixing', 'linear');
  await page.waitForFunction(() => window.glimo.mixing === 'linear', { timeout: 5000 });
  // Choosing took no key from the show.
  assert.deepEqual(await page.evaluate(() => window.glimo.keys), []);
  await page.close();
});

test('once loaded, the page opens again without the network', { timeout: 60000 }, async () => {
  const page = await browser.newPage();
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 20000 });
  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForFunction(() => document.getElementById('text').textContent.includes('Select an output device'),
                             { timeout: 30000 });
  await page.setOfflineMode(false);
  await page.close();
});

// A line's start on the show's clock, as the program's table has it (stage lines from 1).
const kLineNs = (n) => 24037800000 + 3000000000 * (n - 1);
// The address after a seek to `ns`: the stage line there, else the time.
const linkTo = (ns) => {
  for (let n = 1; n <= 127; ++n) if (kLineNs(n) + 100000000 === ns) return `#line=${n}`;
  return `#t=${(ns / 1e9).toFixed(3)}`;
};

// The viewer's keys on the page do what they do in the window, none of them reaches the show,
// and the bar does the same with the mouse; the signs are elements over the canvas, never in
// it, so a snapshot is the canvas's own dots.
test('the viewer: its keys, its signs and its bar', { timeout: 120000 }, async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  const downloads = await mkdtemp(path.join(tmpdir(), 'glimo-downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => document.getElementById('text').textContent.includes('Select an output device'),
                             { timeout: 30000 });
  await page.keyboard.press('h');
  await page.waitForFunction(() => window.glimo.graphics, { timeout: 10000 });
  const shown = (id) => page.$eval(`#${id}`, (e) => (e.hidden ? null : e.textContent));
  const waitShown = (id, text) => page.waitForFunction(
    (i, t) => { const e = document.getElementById(i); return !e.hidden && e.textContent.includes(t); },
    { timeout: 10000 }, id, text);

  let step = 'F1';
  try {
    await page.keyboard.press('F1');
    await waitShown('help', 'pause and go on');
    assert.match(await shown('help'), /F11, Alt\+Enter +full screen/);
    await page.keyboard.press('F1');
    assert.equal(await shown('help'), null);

    step = 'pause';
    // A pause holds the show's clock: no frame boundary passes until P again.
    await page.keyboard.press('p');
    await waitShown('paused', 'paused');
    const held = await page.evaluate(() => window.glimo.frame);
    await new Promise((r) => setTimeout(r, 500));
    assert.ok((await page.evaluate(() => window.glimo.frame)) - held <= 1, 'the show went on while paused');

    step = 'pauses';
    // Wherever in the show's waits a pause falls, the page goes on answering, and the show too.
    const answers = (what) => Promise.race([what, new Promise((_, no) => setTimeout(() => no(new Error('the page stopped answering')), 5000))]);
    for (let i = 1; i <= 60; ++i) {
      await answers(page.keyboard.press('p'));
      await answers(page.waitForFunction((p) => window.glimo.viewer.paused === p, { timeout: 5000 }, i % 2 === 0));
      await new Promise((r) => setTimeout(r, (i * 7) % 23));
    }
    await page.keyboard.press('p');
    const going = await page.evaluate(() => window.glimo.frame);
    await page.waitForFunction((f) => window.glimo.frame > f + 2, { timeout: 5000 }, going);
    await page.keyboard.press('p');
    await waitShown('paused', 'paused');

    step = 'snapshot';
    // The snapshot is the canvas, the signs (the pause sign among them) not in it.
    await page.keyboard.press('F12');
    await waitShown('passing', 'snapshot glimo-0001.png');
    const file = path.join(downloads, 'glimo-0001.png');
    for (const end = Date.now() + 10000; !existsSync(file) && Date.now() < end;) await new Promise((r) => setTimeout(r, 100));
    const png = await readFile(file);
    assert.equal(png.readUInt32BE(16), 640);
    assert.equal(png.readUInt32BE(20), 480);
    const same = await page.evaluate(async (bytes) => {
      const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
      const c = new OffscreenCanvas(640, 480);
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      const snap = g.getImageData(0, 0, 640, 480).data;
      const own = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 480).data;
      return snap.every((v, i) => v === own[i]);
    }, [...png]);
    assert.ok(same, 'the snapshot is not the canvas as it stands');
    await page.keyboard.press('p');
    await page.waitForFunction(() => document.getElementById('paused').hidden, { timeout: 5000 });

    step = 'sound';
    for (const [key, said] of [['F8', 'sound 0 dB'], ['F7', 'sound -3 dB'], ['F9', 'sound off'], ['F9', 'sound -3 dB']]) {
      await page.keyboard.press(key);
      await waitShown('passing', said);
    }
    step = 'Page Down';
    // A seek ends a pause.
    await page.keyboard.press('p');
    await waitShown('paused', 'paused');
    await page.keyboard.press('PageDown');
    await waitShown('passing', ' of 7 - 0:');
    await page.waitForFunction(() => window.glimo.sought > 0, { timeout: 10000 });
    assert.equal(await shown('paused'), null);
    assert.equal(await page.evaluate(() => location.hash), linkTo(await page.evaluate(() => window.glimo.sought)));
    // The run after the seek shows the show's own frames: the one a run in virtual time with the
    // same key shows, to the dot.
    const sought = await page.evaluate(() => window.glimo.sought);
    await page.waitForFunction((f) => window.glimo.frame > f, { timeout: 10000 }, Math.ceil(sought / kFrameNs) + 3);
    const seen = await page.evaluate(canvasShot);
    const menuKey = (await page.evaluate(() => window.glimo.keys))[0];
    const replay = await runProbe('native', [`--key=${menuKey.ns}:${menuKey.code}`, `--frame=${seen.frame}`]);
    const differing = differingDots(seen.rgba, probeFrame(replay.frames, 0));
    assert.equal(differing, 0, `${differing} dots of frame ${seen.frame} after the seek differ from the show's`);

    step = 'bar';
    // The bar, with the mouse: pause and go on, the next line.
    await page.click('[data-action="pause"]');
    await waitShown('paused', 'paused');
    assert.equal(await page.$eval('[data-action="pause"]', (b) => b.textContent), 'Go on');
    await page.click('[data-action="pause"]');
    await page.waitForFunction(() => document.getElementById('paused').hidden, { timeout: 5000 });
    const before = await page.evaluate(() => window.glimo.sought);
    await page.click('[data-action="next_line"]');
    await page.waitForFunction((b) => window.glimo.sought > b, { timeout: 10000 }, before);
    await page.click('[data-action="mute"]');
    await waitShown('passing', 'sound off');

    step = 'keys';
    // Of all these keys the show got the device's letter alone.
    assert.deepEqual((await page.evaluate(() => window.glimo.keys)).map((k) => k.code), [104]);
    // The bar lies below the picture.
    const [screen, bar] = await page.evaluate(() => ['screen', 'bar'].map((id) => document.getElementById(id).getBoundingClientRect().toJSON()));
    assert.ok(bar.top >= screen.bottom - 0.5, `the bar at ${bar.top} covers the picture down to ${screen.bottom}`);
  } catch (e) {
    // What the page stood at tells a slow page from a lost key.
    const state = await page.evaluate(() => JSON.stringify({
      frame: window.glimo.frame, graphics: window.glimo.graphics, running: window.glimo.running,
      ended: window.glimo.ended, keys: window.glimo.keys, paused: window.glimo.viewer.paused,
      signs: ['paused', 'passing', 'help'].map((id) => document.getElementById(id).hidden),
    })).catch(() => 'unknown');
    e.message = `at ${step}: ${e.message} (the page: ${state})`;
    throw e;
  } finally {
    await page.close();
    await rm(downloads, { recursive: true, force: true });
  }
});

// A link to a line or a time: once the device is chosen the show goes there, and the canvas
// gets no picture of the show before it.
test('#line= and #t= links start at their moment', { timeout: 120000 }, async () => {
  for (const [hash, at] of [['#line=10', kLineNs(10) + 100000000], ['#t=120', 120000000000]]) {
    const page = await browser.newPage();
    await page.goto(`${origin}/${hash}`);
    await page.waitForFunction(() => document.getElementById('text').textContent.includes('Select an output device'),
                               { timeout: 30000 });
    await page.keyboard.press('h');
    await page.waitForFunction(() => window.glimo.graphics, { timeout: 20000 });
    assert.equal(await page.evaluate(() => window.glimo.sought), at, hash);
    const first = await page.evaluate(() => window.glimo.firstPicture);
    assert.ok(first * kFrameNs >= at - kFrameNs, `${hash}: a picture of frame ${first} before the moment`);
    await page.close();
  }
});
