// The gallery in the page (?gallery): every page, at its time, shows the dots that only its
// routine puts there, the same dots the native gallery's tests check (tests/gallery/page_dots.h,
// given as JSON by build/gallery/gallery_dots), and the gallery ends on Escape.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';

import puppeteer from 'puppeteer-core';

import { webBuild } from './probe.mjs';

const kChromium = process.env.GLIMO_CHROMIUM ?? '/usr/bin/chromium';
const kDots = process.env.GLIMO_GALLERY_DOTS ?? path.resolve('build/gallery/gallery_dots');
const kFrameNs = 16800000000 / 1007;

let server;
let browser;
let profile;
let origin;

before(async () => {
  server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', webBuild],
                 { stdio: ['ignore', 'pipe', 'pipe'] });
  origin = await new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (d) => {
      seen += d;
      const m = /port (\d+)/.exec(seen);
      if (m) resolve(`http://127.0.0.1:${m[1]}`);
    });
    server.on('exit', (code) => reject(new Error(`http.server exited with ${code}`)));
  });
  profile = await mkdtemp(path.join(tmpdir(), 'glimo-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--autoplay-policy=no-user-gesture-required',
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: kChromium, headless: true, args, defaultViewport: null });
});

after(async () => {
  await browser?.close();
  server?.kill();
  if (profile) await rm(profile, { recursive: true, force: true });
});

test('the page shows every page of the gallery with its dots', { timeout: 300000 }, async () => {
  const { stdout } = await promisify(execFile)(kDots);
  const dots = JSON.parse(stdout);
  const pages = [...new Set(dots.map((d) => d.page))];
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page: ${e.message}`));
  await page.goto(`${origin}/?gallery`);
  await page.waitForFunction(() => window.glimo.graphics, { timeout: 30000 });

  const wrong = [];
  for (const k of pages) {
    const here = dots.filter((d) => d.page === k);
    const frame = Math.ceil(here[0].at_ns / kFrameNs);
    await page.waitForFunction((f) => window.glimo.frame >= f, { timeout: 60000, polling: 'raf' }, frame);
    const seen = await page.evaluate((points) => {
      const c = document.getElementById('canvas').getContext('2d');
      return points.map((p) => {
        const d = c.getImageData(p.x, p.y, 1, 1).data;
        return (d[0] << 16) | (d[1] << 8) | d[2];
      });
    }, here);
    here.forEach((d, i) => {
      if (seen[i] !== d.rgb) wrong.push(`${d.name}: (${d.x}, ${d.y}) shows ${seen[i].toString(16)}, not ${d.rgb.toString(16)}`);
    });
  }
  assert.deepEqual(wrong, []);

  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.glimo.ended, { timeout: 10000 });
  const end = await page.evaluate(() => ({ code: window.glimo.exitCode, text: document.getElementById('text').textContent }));
  assert.equal(end.code, 0);
  assert.match(end.text, /The gallery has shown its \d+ pages/);
  assert.deepEqual(problems, []);
  await page.close();
});

// The bar's Line buttons turn the gallery's pages, as Page Down and Page Up do in its window, and
// the address names the page's moment.
test('the bar seeks by the gallery\'s pages', { timeout: 60000 }, async () => {
  const page = await browser.newPage();
  await page.goto(`${origin}/?gallery`);
  await page.waitForFunction(() => window.glimo.graphics, { timeout: 30000 });
  await page.click('[data-action="next_line"]');
  await page.waitForFunction(() => {
    const e = document.getElementById('passing');
    return !e.hidden && e.textContent.startsWith('page 2 of ');
  }, { timeout: 10000 });
  await page.waitForFunction(() => window.glimo.sought > 0, { timeout: 10000 });
  const at = await page.evaluate(() => ({ sought: window.glimo.sought, hash: location.hash, search: location.search }));
  assert.equal(at.hash, `#t=${(at.sought / 1e9).toFixed(3)}`);
  assert.equal(at.search, '?gallery');
  await page.close();
});
