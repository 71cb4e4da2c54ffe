// The page around the program: the text screen that shows its standard output (the sound
// device menu first, the closing line last), the canvas while the show is in graphics, the keys
// it passes on, full screen. window.glimo tells how far the show is (the browser test reads it).
'use strict';

const screenBox = document.getElementById('screen');
const textScreen = document.getElementById('text');
const statusLine = document.getElementById('status');

const glimo = {
  frame: -1,         // the last frame boundary the show passed
  graphics: false,   // whether the adapter was in a graphics mode there
  keys: [],          // the keys the show got: {ns: show time, code}
  mixing: null,      // the mixing the kit took last
  ended: false,
  exitCode: null,
  endNs: null,
};
window.glimo = glimo;

// A terminal of the program's standard output, byte by byte: CR and LF as a console has them.
const term = {
  lines: [''],
  col: 0,
  put(byte) {
    if (byte === 10) {
      this.lines.push('');
      this.col = 0;
    } else if (byte === 13) {
      this.col = 0;
    } else {
      const row = this.lines.length - 1;
      const line = this.lines[row].padEnd(this.col);
      this.lines[row] = line.slice(0, this.col) + String.fromCharCode(byte) + line.slice(this.col + 1);
      this.col++;
    }
    this.dirty = true;
  },
  clear() {
    this.lines = [''];
    this.col = 0;
    this.dirty = true;
  },
  show() {
    if (!this.dirty) return;
    this.dirty = false;
    textScreen.textContent = this.lines.join('\n');
  },
};

function setStatus(text) {
  statusLine.textContent = text;
}

function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (screenBox.requestFullscreen) {
    screenBox.requestFullscreen().catch(() => {});
  }
}
document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

// How the kit mixes: the menu in the bar, or ?interpolation=nearest|linear|spline in the
// address; the program reads Module.glimoMixing at every frame. After a choice the menu gives the
// keys back to the show.
const mixingNames = ['nearest', 'linear', 'spline'];
const mixingMenu = document.getElementById('mixing');
const askedMixing = new URLSearchParams(location.search).get('interpolation');
if (mixingNames.includes(askedMixing)) mixingMenu.value = askedMixing;
mixingMenu.addEventListener('change', () => {
  Module.glimoMixing = mixingNames.indexOf(mixingMenu.value);
  mixingMenu.blur();
});

// Before SDL's own listeners, which pass every other key to the show: F is full screen, and
// shortcuts and function keys stay the browser's.
window.addEventListener('keydown', (e) => {
  // Keys that choose in the mixing menu stay the menu's.
  if (e.target === mixingMenu) {
    e.stopImmediatePropagation();
    return;
  }
  if ((e.key === 'f' || e.key === 'F') && !e.ctrlKey && !e.altKey && !e.metaKey) {
    e.preventDefault();
    e.stopImmediatePropagation();
    if (!e.repeat) toggleFullscreen();
    return;
  }
  if (e.ctrlKey || e.metaKey || /^F\d+$/.test(e.key)) {
    e.stopImmediatePropagation();
    return;
  }
  // A key for the show is the user's gesture that lets the page's sound start.
  const audio = Module.SDL2 && Module.SDL2.audioContext;
  if (audio && audio.state === 'suspended') audio.resume();
}, true);

// ?gallery in the address shows the drawing library's gallery instead of the show.
const gallery = new URLSearchParams(location.search).has('gallery');

var Module = {
  canvas: document.getElementById('canvas'),
  glimoMixing: mixingNames.indexOf(mixingMenu.value),
  arguments: gallery ? ['gallery'] : [],
  stdout(byte) {
    term.put(byte);
  },
  printErr(text) {
    console.error(text);
  },
  setStatus(text) {
    if (text) setStatus(text);
  },
  onRuntimeInitialized() {
    setStatus(gallery ? 'Arrows, Page Down, Page Up: the pages · Escape ends · F: full screen'
                      : 'Press the letter of a sound device · F: full screen');
  },
  onAbort(what) {
    setStatus('The program stopped: ' + what);
  },
  glimoFrame(frame, graphics) {
    glimo.frame = frame;
    if (graphics && !glimo.graphics) {
      term.clear();  // a mode set clears the screen
      screenBox.classList.add('graphics');
      if (!gallery) setStatus('Any key ends the show at the next stage · F: full screen');
    }
    glimo.graphics = !!graphics;
    if (!graphics) term.show();
  },
  glimoMixingTaken(mixing) {
    glimo.mixing = mixingNames[mixing];
  },
  glimoKeyTaken(ns, code) {
    glimo.keys.push({ ns, code });
  },
  glimoEnd(code, ns) {
    glimo.ended = true;
    glimo.exitCode = code;
    glimo.endNs = ns;
    glimo.graphics = false;
    // The show leaves the display in 40-column text mode with its closing line.
    screenBox.classList.remove('graphics');
    if (code === 0 && !gallery) screenBox.classList.add('wide');
    term.show();
    setStatus(gallery ? 'The gallery has ended. Reload the page to see it again.'
                      : 'The show has ended. Reload the page to watch it again.');
  },
};

// Once loaded, the page plays without the network; kept by a service worker, it opens offline too.
if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
