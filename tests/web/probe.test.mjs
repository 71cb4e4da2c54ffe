// The WebAssembly build against the native one: the same run in virtual time gives the same
// frames (every frame hashed, a few written out whole), the same sound file and the same text.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { runProbe } from './probe.mjs';

const kSecond = 1000000000;
const cases = [
  // The device menu, Sound Blaster chosen half a second in, a key at 40 s: the end at the next stage.
  { name: 'menu, then a key during the stages', args: [`--key=${kSecond / 2}:104`, `--key=${40 * kSecond}:32`, '--frame=90', '--frame=2400'] },
  // The whole show to stage 127 at the default rate, the tune named.
  { name: 'the whole show', args: ['--frame=600', '--frame=14000', '--frame=24200', '--', 'Dorp.mod'] },
  // Another mix rate and volume, a key in the intro.
  { name: 'mix rate 22050, volume 100, a key in the intro', args: [`--key=${4 * kSecond}:27`, '--frame=200', '--', 'Dorp.mod', '22050', '100'] },
];

for (const c of cases) {
  test(`native and WebAssembly agree byte for byte: ${c.name}`, { timeout: 300000 }, async () => {
    const [native, wasm] = await Promise.all([runProbe('native', c.args), runProbe('wasm', c.args)]);
    assert.equal(native.report.exit, '0');
    assert.ok(Number(native.report.frames) > 100);
    assert.ok(native.frames.length > 0 && native.sound.length > 44);
    assert.match(native.stdout, /WOW!!, That was a fantastic demo!$/);
    assert.equal(wasm.reportText, native.reportText);
    assert.equal(wasm.stdout, native.stdout);
    assert.ok(wasm.frames.equals(native.frames), 'frames differ');
    assert.ok(wasm.sound.equals(native.sound), 'sound differs');
  });
}
