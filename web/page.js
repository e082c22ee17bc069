// The page that plays a presentation: it gets the presentation's files (demo.zip, ?p=URL, the Open
// buttons or a drop), lays them out in the player's file system, keeps what the presentation writes in
// the browser's storage, and carries the picture, keys, mouse, sound and printing between the player
// (kelpy-player.js, through web/page_host.js) and the page.
'use strict';

(() => {
  const screen = document.getElementById('screen');
  const frame = document.getElementById('frame');
  const stage = document.getElementById('stage');
  const statusLine = document.getElementById('status');
  const printout = document.getElementById('printout');
  const muteButton = document.getElementById('mute');

  const params = new URLSearchParams(location.search);
  // Started at once, so that the player's code arrives while the presentation does.
  const playerCode = WebAssembly.compileStreaming(fetch('kelpy-player.wasm'));

  const kelpy = {state: 'loading', prints: [], run: null, stored: Promise.resolve()};
  window.kelpy = kelpy;

  // The player's exit unwinds its stack by throwing, from whichever wake-up it was in; onExit has
  // been told, and nothing is wrong.
  window.addEventListener('error', (event) => {
    if (event.error && event.error.name === 'ExitStatus') event.preventDefault();
  });

  function say(line) {
    statusLine.textContent = line;
  }

  // ---- The picture: the frame 1:1 in #frame, shown in #screen at 4:3, in whole steps when they fit.
  const frameContext = frame.getContext('2d');
  const screenContext = screen.getContext('2d');
  const sharp = document.createElement('canvas');
  const sharpContext = sharp.getContext('2d');
  let shown = {width: 640, height: 480, aspect: 1};

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = stage.clientWidth * ratio;
    const roomHeight = stage.clientHeight * ratio;
    const pictureWidth = shown.width;
    const pictureHeight = Math.round(shown.height * shown.aspect);
    const step = Math.floor(Math.min(roomWidth / pictureWidth, roomHeight / pictureHeight));
    const fit = step >= 1 ? step : Math.min(roomWidth / pictureWidth, roomHeight / pictureHeight);
    const width = Math.max(1, Math.floor(pictureWidth * fit));
    const height = Math.max(1, Math.floor(pictureHeight * fit));
    if (screen.width !== width || screen.height !== height) {
      screen.width = width;
      screen.height = height;
    }
    screen.style.width = width / ratio + 'px';
    screen.style.height = height / ratio + 'px';
    paint();
  }

  // Whole multiples without smoothing, then the last fit smoothed: sharp pixels at any size.
  function paint() {
    const across = Math.max(1, Math.ceil(screen.width / frame.width));
    const down = Math.max(1, Math.ceil(screen.height / frame.height));
    if (sharp.width !== frame.width * across || sharp.height !== frame.height * down) {
      sharp.width = frame.width * across;
      sharp.height = frame.height * down;
    }
    sharpContext.imageSmoothingEnabled = false;
    sharpContext.drawImage(frame, 0, 0, sharp.width, sharp.height);
    screenContext.imageSmoothingEnabled = true;
    screenContext.imageSmoothingQuality = 'high';
    screenContext.drawImage(sharp, 0, 0, screen.width, screen.height);
  }

  function show(rgba, width, height, aspect) {
    if (frame.width !== width || frame.height !== height) {
      frame.width = width;
      frame.height = height;
    }
    frameContext.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    kelpy.framesShown = (kelpy.framesShown || 0) + 1;
    // Milliseconds from the navigation to the first frame on the canvas, for the benchmark.
    if (kelpy.firstFrameAt === undefined) kelpy.firstFrameAt = performance.now();
    if (kelpy.frameTimes) kelpy.frameTimes.push(performance.now());
    kelpy.lastActive = performance.now();
    if (shown.width !== width || shown.height !== height || shown.aspect !== aspect) {
      shown = {width, height, aspect};
      layout();
    } else {
      paint();
    }
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => say('The browser refused fullscreen.'));
    screen.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // ---- Sound: the speaker is a square wave, started at the first key or click (browsers allow sound
  // only after one).
  let audio = null;
  let muted = false;
  let toneHz = 0;
  function startSound() {
    if (audio) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    const context = new AudioContext();
    const oscillator = context.createOscillator();
    const gain = context.createGain();
    oscillator.type = 'square';
    gain.gain.value = 0;
    oscillator.connect(gain).connect(context.destination);
    oscillator.start();
    audio = {context, oscillator, gain};
    kelpy.sound.context = context;
    setTone(toneHz);
  }
  // What the speaker did, for the tests: tones heard, and tones the mute button kept quiet.
  kelpy.sound = {context: null, heard: 0, muted: 0};
  function setTone(hz) {
    toneHz = hz;
    if (!audio) return;
    if (hz > 0) ++kelpy.sound[muted ? 'muted' : 'heard'];
    const now = audio.context.currentTime;
    if (hz > 0) audio.oscillator.frequency.setValueAtTime(hz, now);
    // A short ramp, as the desktop's speaker has, rather than a click.
    audio.gain.gain.setTargetAtTime(hz > 0 && !muted ? 0.15 : 0, now, 0.002);
  }
  muteButton.addEventListener('click', () => {
    muted = !muted;
    muteButton.setAttribute('aria-pressed', String(muted));
    muteButton.textContent = muted ? 'Unmute' : 'Mute';
    setTone(toneHz);
    screen.focus();
  });

  // ---- Keys and the mouse, for the player while the picture has focus.
  const namedKeys = {
    Enter: 'Enter', Escape: 'Esc', Backspace: 'Backspace', Tab: 'Tab', ArrowUp: 'Up', ArrowDown: 'Down',
    ArrowLeft: 'Left', ArrowRight: 'Right', Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn',
    Insert: 'Ins', Delete: 'Del',
  };
  for (let f = 1; f <= 10; ++f) namedKeys['F' + f] = 'F' + f;

  const KEY = 1, TEXT = 2, MOVE = 3, BUTTON_DOWN = 4, BUTTON_UP = 5;
  let input = [];
  let waker = null;
  function offer(item) {
    input.push(item);
    if (waker) waker();
  }

  // The player's reading of a key press; null for one the browser keeps.
  function itemOfKey(event) {
    if (event.metaKey) return null;
    if (event.ctrlKey && !event.altKey && /^[a-z]$/i.test(event.key))
      return {kind: KEY, text: String.fromCharCode(event.key.toLowerCase().charCodeAt(0) - 96)};
    if (event.ctrlKey || event.altKey) return null;
    if (namedKeys[event.key]) return {kind: KEY, text: namedKeys[event.key]};
    if ([...event.key].length === 1) return {kind: TEXT, text: event.key};
    return null;
  }

  document.addEventListener('keydown', (event) => {
    if (event.key === 'F11' || (event.altKey && event.key === 'Enter')) {
      event.preventDefault();
      toggleFullscreen();
    }
  });
  screen.addEventListener('keydown', (event) => {
    startSound();
    if (event.key === 'F11' || (event.altKey && event.key === 'Enter')) return;
    const item = itemOfKey(event);
    if (!item) return;
    event.preventDefault();
    event.stopPropagation();
    offer(item);
  });

  function framePoint(event) {
    const box = screen.getBoundingClientRect();
    const x = Math.floor(((event.clientX - box.left) * frame.width) / box.width);
    const y = Math.floor(((event.clientY - box.top) * frame.height) / box.height);
    return {x: Math.min(Math.max(x, 0), frame.width - 1), y: Math.min(Math.max(y, 0), frame.height - 1)};
  }
  const buttonBits = [1, 4, 2];  // left, middle, right as the player counts them
  screen.addEventListener('mousemove', (event) => offer({kind: MOVE, ...framePoint(event)}));
  screen.addEventListener('mousedown', (event) => {
    startSound();
    screen.focus();
    event.preventDefault();
    offer({kind: BUTTON_DOWN, ...framePoint(event), buttons: buttonBits[event.button] || 0});
  });
  window.addEventListener('mouseup', (event) => {
    if (event.target === screen || kelpy.run)
      offer({kind: BUTTON_UP, ...framePoint(event), buttons: buttonBits[event.button] || 0});
  });
  screen.addEventListener('contextmenu', (event) => event.preventDefault());

  // ---- Yielding: below 5 ms a message round trip (timers fire 4 ms late at best), above a timer.
  const channel = new MessageChannel();
  let afterMessage = [];
  channel.port1.onmessage = () => {
    const due = afterMessage;
    afterMessage = [];
    for (const resume of due) resume();
  };

  // One run of the player: a page object for its host calls, and its own file system.
  function pageFor(run) {
    return {
      sleep(ms, wakeOnInput, wakeUp) {
        if (run.stopped) return;  // a run that was replaced never resumes
        // When the player last did more than wait for input: the tests' moment of rest.
        if (!wakeOnInput) kelpy.lastActive = performance.now();
        if (run.dirty) run.storeSoon();
        let done = false;
        const resume = () => {
          if (done || run.stopped) return;
          done = true;
          waker = null;
          clearTimeout(timer);
          wakeUp();
        };
        let timer = 0;
        if (wakeOnInput && input.length) {
          afterMessage.push(resume);
          channel.port2.postMessage(0);
          return;
        }
        if (wakeOnInput) waker = resume;
        if (ms < 5) {
          afterMessage.push(resume);
          channel.port2.postMessage(0);
        } else {
          // A timer wakes a millisecond or two late; a wait finishes its last ones with messages.
          timer = setTimeout(resume, wakeOnInput ? ms : ms - 2);
        }
      },
      nextInput() {
        return run.stopped ? null : input.shift() || null;
      },
      show,
      tone: setTone,
      title(text) {
        document.title = text;
      },
      cursor(visible) {
        screen.style.cursor = visible ? 'default' : 'none';
      },
    };
  }

  // ---- The presentation's files.
  function isZip(bytes) {
    return bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b &&
        ((bytes[2] === 3 && bytes[3] === 4) || (bytes[2] === 5 && bytes[3] === 6));
  }

  // name -> bytes; null when `bytes` is not a zip file.
  function unzip(bytes) {
    if (!isZip(bytes)) return null;
    try {
      const entries = fflate.unzipSync(bytes);
      const files = new Map();
      for (const [name, data] of Object.entries(entries))
        if (!name.endsWith('/')) files.set(name.replace(/\\/g, '/'), data);
      return files;
    } catch (error) {
      return null;
    }
  }

  // A presentation kept in one folder of the zip (or the dropped folder) is played from inside it.
  function withoutCommonFolder(files) {
    const names = [...files.keys()];
    if (!names.length || !names.every((name) => name.includes('/'))) return files;
    const top = names[0].slice(0, names[0].indexOf('/') + 1);
    if (!names.every((name) => name.startsWith(top))) return files;
    return new Map([...files].map(([name, data]) => [name.slice(top.length), data]));
  }

  // What the player starts with: kelpy.cfg in any case, else another list file, else a screen file.
  function firstFile(files) {
    const top = [...files.keys()].filter((name) => !name.includes('/')).sort();
    return top.find((name) => name.toLowerCase() === 'kelpy.cfg') ||
        top.find((name) => name.toLowerCase().endsWith('.cfg')) ||
        top.find((name) => name.toLowerCase().endsWith('.scr')) || null;
  }

  // Each presentation's own storage, named by its contents, so that no presentation sees another's.
  function storageName(files) {
    let h1 = 0x811c9dc5, h2 = 0x01000193;
    const mix = (byte) => {
      h1 = Math.imul(h1 ^ byte, 0x01000193);
      h2 = Math.imul(h2 ^ byte, 0x5bd1e995);
    };
    for (const name of [...files.keys()].sort()) {
      for (const c of new TextEncoder().encode(name)) mix(c);
      mix(0);
      for (const byte of files.get(name)) mix(byte);
      mix(0);
    }
    return (h1 >>> 0).toString(16).padStart(8, '0') + (h2 >>> 0).toString(16).padStart(8, '0');
  }

  function args() {
    const text = params.get('args');
    return text ? text.split(/\s+/).filter(Boolean) : [];
  }

  function syncfs(FS, populate) {
    return new Promise((resolve) => FS.syncfs(populate, (error) => {
      if (error) say('The browser did not keep this presentation\'s files: ' + error);
      resolve();
    }));
  }

  // Stops the run in progress and starts one on `files`; `label` names them in the status line.
  async function play(label, files) {
    files = withoutCommonFolder(files);
    const first = firstFile(files);
    if (!first) {
      say(label + ': no kelpy.cfg or screen file found');
      return;
    }
    if (kelpy.run) {
      kelpy.run.stopped = true;
      setTone(0);
    }
    input = [];
    waker = null;
    const run = {stopped: false, dirty: false, programsSaid: false, store: () => Promise.resolve()};
    kelpy.run = run;
    kelpy.state = 'loading';
    say('');
    const code = await playerCode;
    const Module = await createKelpy({
      page: pageFor(run),
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(code, imports).then((instance) => done(instance, code));
        return {};
      },
      print: (line) => console.log(line),
      // The player's own lines on stderr begin with its name; the usage after one is for a terminal.
      printErr: (line) => {
        console.warn(line);
        if (!run.stopped && line.startsWith('kelpy: ')) say(line);
      },
      onExit: (status) => {
        if (run.stopped) return;
        kelpy.state = 'ended';
        setTone(0);
        run.store().then(() => {
          if (status === 0) say('The presentation has ended.');
        });
      },
      onProgramLine: () => {
        if (run.programsSaid) return;
        run.programsSaid = true;
        say('This presentation starts programs: programs do not run here.');
      },
      onPrint: printText,
    });
    if (run.stopped) return;
    run.FS = Module.FS;
    const FS = Module.FS;
    const home = '/presentations/' + storageName(files);
    FS.mkdirTree(home);
    FS.mount(FS.filesystems.IDBFS, {}, home);
    await syncfs(FS, true);
    // What the presentation wrote on an earlier visit stays; the rest comes from its files.
    const kept = new Set(listFiles(FS, home).map((name) => name.toLowerCase()));
    for (const [name, data] of files) {
      if (kept.has(name.toLowerCase())) continue;
      const path = home + '/' + name;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, data);
    }
    watchWrites(FS, run);
    run.store = () => (kelpy.stored = syncfs(FS, false).then(() => (run.dirty = false)));
    run.storeSoon = () => {
      if (run.storing) return;
      run.storing = setTimeout(() => {
        run.storing = 0;
        run.store();
      }, 200);
    };
    if (run.stopped) return;
    kelpy.state = 'playing';
    kelpy.home = home;
    screen.focus();
    // Our own options' files (--print-to, --record, ...) are the presentation's too.
    FS.chdir(home);
    Module.callMain([...args(), home + '/' + first]);
  }

  function listFiles(FS, dir, prefix = '') {
    const names = [];
    for (const entry of FS.readdir(dir)) {
      if (entry === '.' || entry === '..') continue;
      const path = dir + '/' + entry;
      if (FS.isDir(FS.stat(path).mode)) names.push(...listFiles(FS, path, prefix + entry + '/'));
      else names.push(prefix + entry);
    }
    return names;
  }

  // Whatever the player writes, renames or removes is stored soon after.
  function watchWrites(FS, run) {
    for (const name of ['write', 'rename', 'unlink', 'truncate', 'ftruncate', 'mkdir', 'rmdir']) {
      const original = FS[name];
      FS[name] = function (...rest) {
        run.dirty = true;
        return original.apply(this, rest);
      };
    }
  }

  // ---- Printing: the printed bytes, CP437, shown in a monospace font for the browser's print dialog.
  const cp437High =
      'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
      'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';
  function textOfPrint(bytes) {
    let text = '';
    for (const byte of bytes) text += byte >= 0x80 ? cp437High[byte - 0x80] : String.fromCharCode(byte);
    return text.replace(/\r\n/g, '\n').replace(/\f/g, '\n');
  }
  function printText(title, bytes) {
    kelpy.prints.push({title, bytes});
    printout.textContent = textOfPrint(bytes);
    const before = document.title;
    document.title = title || before;
    window.print();
    document.title = before;
  }

  // ---- Where presentations come from.
  async function playUrl(url) {
    let bytes;
    try {
      const response = await fetch(url);
      if (!response.ok) throw new Error('HTTP ' + response.status);
      bytes = new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      say(url + ': could not be fetched (' + error.message + ')');
      return;
    }
    const path = new URL(url, location.href).pathname;
    const name = decodeURIComponent(path.slice(path.lastIndexOf('/') + 1)) || 'presentation';
    const files = unzip(bytes);
    if (files) return play(url, files);
    if (isZip(bytes) || name.toLowerCase().endsWith('.zip')) {
      say(url + ': not a zip file');
      return;
    }
    return play(url, new Map([[name, bytes]]));
  }

  async function playZipFile(file) {
    const files = unzip(new Uint8Array(await file.arrayBuffer()));
    if (!files) say(file.name + ': not a zip file');
    else return play(file.name, files);
  }

  async function playFolder(label, entries) {
    const files = new Map();
    for (const {path, file} of entries) files.set(path, new Uint8Array(await file.arrayBuffer()));
    return play(label, files);
  }

  const zipInput = document.getElementById('zip-input');
  const folderInput = document.getElementById('folder-input');
  document.getElementById('open').addEventListener('click', () => zipInput.click());
  document.getElementById('open-folder').addEventListener('click', () => folderInput.click());
  zipInput.addEventListener('change', () => {
    if (zipInput.files.length) playZipFile(zipInput.files[0]);
    zipInput.value = '';
  });
  folderInput.addEventListener('change', () => {
    const chosen = [...folderInput.files];
    if (chosen.length) {
      const label = chosen[0].webkitRelativePath.split('/')[0];
      playFolder(label, chosen.map((file) => ({path: file.webkitRelativePath, file})));
    }
    folderInput.value = '';
  });

  // A dropped .zip, or a dropped folder read through its entries.
  function readEntry(entry, prefix, out) {
    if (entry.isFile)
      return new Promise((resolve) => entry.file((file) => {
        out.push({path: prefix + entry.name, file});
        resolve();
      }, resolve));
    const reader = entry.createReader();
    const all = [];
    const more = () => new Promise((resolve) => reader.readEntries(resolve, () => resolve([])));
    return (async () => {
      for (let batch = await more(); batch.length; batch = await more()) all.push(...batch);
      for (const child of all) await readEntry(child, prefix + entry.name + '/', out);
    })();
  }
  stage.addEventListener('dragover', (event) => {
    event.preventDefault();
    stage.classList.add('dropping');
  });
  stage.addEventListener('dragleave', () => stage.classList.remove('dropping'));
  stage.addEventListener('drop', async (event) => {
    event.preventDefault();
    stage.classList.remove('dropping');
    const item = [...event.dataTransfer.items].find((candidate) => candidate.kind === 'file');
    const entry = item && item.webkitGetAsEntry && item.webkitGetAsEntry();
    if (entry && entry.isDirectory) {
      const found = [];
      await readEntry(entry, '', found);
      return playFolder(entry.name, found);
    }
    const file = event.dataTransfer.files[0];
    if (file) return playZipFile(file);
  });

  layout();
  playUrl(params.get('p') || 'demo.zip');
})();
