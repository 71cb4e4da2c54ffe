// Runs the frame probe (native, or the WebAssembly build under node) in a scratch folder and
// reads back what it wrote.
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

export const webBuild = process.env.GLIMO_WEB_BUILD ?? path.resolve('build-web');
export const nativeProbe = process.env.GLIMO_NATIVE_PROBE ?? path.resolve('build/frame_probe');

export const kWidth = 320;
export const kHeight = 480;

// args: --frame=N, --key=NS:CODE and the show's own arguments. The tune is the web build's copy,
// so both builds read the same file.
export async function runProbe(kind, args) {
  const dir = await mkdtemp(path.join(tmpdir(), `glimo-probe-${kind}-`));
  try {
    const [file, argv] = kind === 'native'
      ? [nativeProbe, [dir, ...args]]
      : [process.execPath, [path.join(webBuild, 'frame_probe.js'), dir, ...args]];
    const { stdout } = await run(file, argv, { cwd: webBuild, encoding: 'latin1', maxBuffer: 1 << 20 });
    const reportText = await readFile(path.join(dir, 'report.txt'), 'utf8');
    const report = Object.fromEntries(reportText.trim().split('\n').map((l) => l.split(' ')));
    return {
      stdout,
      reportText,
      report,
      frames: await readFile(path.join(dir, 'frames.raw')),
      sound: await readFile(path.join(dir, 'sound.wav')),
    };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// The i-th frame of a probe's frames.raw as 0x00RRGGBB values.
export function probeFrame(frames, i) {
  const bytes = kWidth * kHeight * 4;
  const b = frames.subarray(i * bytes, (i + 1) * bytes);
  return new Uint32Array(b.buffer.slice(b.byteOffset, b.byteOffset + bytes));
}
