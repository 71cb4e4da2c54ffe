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

// The viewer: the program's table of keys (host/viewer_key_table.h) and the bar. The program carries
// out every action but full screen and tells the page what to show: the passing signs, the pause
// sign, the help, a snapshot's name (the canvas holds exactly the frame's dots; the signs are
// elements over it).
const signs = {
  paused: document.getElementById('paused'),
  passing: document.getElementById('passing'),
  help: document.getElementById('help'),
  timers: [],
};
const viewer = {
  keys: [],         // the table, once the program has given it
  codes: {},        // each action's number in the program, by its name
  paused: false,
};
glimo.viewer = viewer;

// A passing sign: two seconds, then it fades.
function tell(text) {
  for (const t of signs.timers) clearTimeout(t);
  signs.passing.textContent = text;
  signs.passing.hidden = false;
  signs.passing.classList.remove('fading');
  signs.timers = [setTimeout(() => signs.passing.classList.add('fading'), 2000),
                  setTimeout(() => { signs.passing.hidden = true; }, 2500)];
}

function showPaused(paused) {
  viewer.paused = paused;
  signs.paused.hidden = !paused;
  document.querySelector('[data-action="pause"]').textContent = paused ? 'Go on' : 'Pause';
}

// The table's entry for a key (a letter the same with Shift or Caps Lock; other modifiers than
// Alt are ignored), or none. Until the show is in graphics a letter is the program's: P chooses
// at the device menu.
function viewerKey(e) {
  const name = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  if (name.length === 1 && !glimo.graphics) return null;
  const k = viewer.keys.find((k) => k.page && k.key === name && (!k.alt || e.altKey)) || null;
  // The gallery's own keys turn its pages: of the viewer it has full screen only.
  return k && (!gallery || k.action === 'fullscreen') ? k : null;
}

function act(action) {
  if (!glimo.running) return;
  if (action === 'fullscreen') {
    toggleFullscreen();
  } else if (action in viewer.codes) {
    Module._glimo_viewer(viewer.codes[action]);
  }
}

for (const button of document.querySelectorAll('#bar button[data-action]')) {
  button.addEventListener('click', () => {
    act(button.dataset.action);
    button.blur();  // the keys go on reaching the show
  });
}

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

// Before SDL's own listeners, which pass every other key to the show: the viewer's keys, and
// shortcuts with Ctrl or Meta, stay out of the show.
window.addEventListener('keydown', (e) => {
  // Keys that choose in the mixing menu stay the menu's.
  if (e.target === mixingMenu) {
    e.stopImmediatePropagation();
    return;
  }
  const k = viewerKey(e);
  if (k) {
    e.preventDefault();
    e.stopImmediatePropagation();
    if (!e.repeat || k.repeats) act(k.action);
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

// #t=SECONDS or #line=N: a link to a moment of the show, reached once a sound device is chosen
// (of the gallery, #t alone).
const link = new URLSearchParams(location.hash.slice(1));

// ?gallery in the address shows the drawing library's gallery instead of the show.
const gallery = new URLSearchParams(location.search).has('gallery');

var Module = {
  canvas: document.getElementById('canvas'),
  glimoMixing: mixingNames.indexOf(mixingMenu.value),
  arguments: gallery ? ['gallery'] : [],
  glimoStartSeconds: Number(link.get('t')) || 0,
  glimoStartLine: Math.floor(Number(link.get('line'))) || 0,
  glimoLeading: 0,
  stdout(byte) {
    // What a replay up to a seek's target prints went out in the run before.
    if (!Module.glimoLeading) term.put(byte);
  },
  printErr(text) {
    console.error(text);
  },
  setStatus(text) {
    if (text) setStatus(text);
  },
  onRuntimeInitialized() {
    glimo.running = true;
    setStatus(gallery ? 'Arrows, Page Down, Page Up: the pages · Escape ends · F11: full screen'
                      : 'Press the letter of a sound device · F1: the keys');
  },
  onAbort(what) {
    setStatus('The program stopped: ' + what);
  },
  glimoFrame(frame, graphics) {
    glimo.frame = frame;
    if (graphics && glimo.firstPicture === undefined) glimo.firstPicture = frame;
    if (graphics && !glimo.graphics) {
      term.clear();  // a mode set clears the screen
      screenBox.classList.add('graphics');
      if (!gallery) setStatus('F1: the keys · any other key ends the show at the next stage');
    }
    glimo.graphics = !!graphics;
    if (!graphics) term.show();
  },
  glimoMixingTaken(mixing) {
    glimo.mixing = mixingNames[mixing];
  },
  glimoViewerKeys(json) {
    viewer.keys = JSON.parse(json);
    for (const k of viewer.keys) viewer.codes[k.action] = k.code;
  },
  // What the viewer stands at after an action.
  glimoViewer(paused, muted, help) {
    showPaused(!!paused);
    document.querySelector('[data-action="mute"]').textContent = muted ? 'Sound on' : 'Sound off';
    signs.help.hidden = !help;
    signs.help.textContent = help;
  },
  // The program's name for a snapshot: the canvas, saved under it.
  glimoSnapshot(name) {
    Module.canvas.toBlob((blob) => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 1000);
    }, 'image/png');
    glimo.lastSnapshot = name;
  },
  glimoTell(text) {
    tell(text);
  },
  // A seek has gone live: it ended the pause. The address names the moment sought, for a
  // reload or a link.
  glimoSought(ns, link) {
    glimo.sought = ns;
    history.replaceState(null, '', '#' + link);
    showPaused(false);
  },
  glimoKeyTaken(ns, code) {
    glimo.keys.push({ ns, code });
  },
  glimoEnd(code, ns) {
    glimo.ended = true;
    glimo.running = false;
    signs.paused.hidden = signs.help.hidden = signs.passing.hidden = true;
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
