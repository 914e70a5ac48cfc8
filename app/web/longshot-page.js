// The page around the game: checks for WebGL 2, shows the loading bar, turns
// the URL's parameters into the command line of `longshot play`, and keeps
// the save on the browser's persistent storage (IndexedDB).
(function () {
  'use strict';
  var statusLine = document.getElementById('status');
  var fill = document.getElementById('fill');
  var loading = document.getElementById('loading');
  var message = document.getElementById('message');
  var notice = document.getElementById('notice');
  var canvas = document.getElementById('canvas');

  function showMessage(text) {
    loading.style.display = 'none';
    canvas.style.display = 'none';
    message.textContent = text;
    message.style.display = 'block';
    console.log('page: ' + text);
  }

  function showNotice(text) {
    notice.textContent = text;
    notice.style.display = 'block';
    console.log('page: ' + text);
  }

  // One clear line instead of a blank canvas where WebGL 2 is missing.
  var probe = document.createElement('canvas');
  var gl2 = null;
  try { gl2 = probe.getContext('webgl2'); } catch (e) { gl2 = null; }
  if (!gl2) {
    showMessage('Longshot needs WebGL 2, which this browser does not offer (or has switched off). ' +
                'Try a current Chrome, Firefox, Edge or Safari, or turn on hardware acceleration.');
    return;
  }

  // URL parameters that make sense in a browser, as `longshot play` options.
  // Anything else is left out; values go through the game's own checks.
  var params = new URLSearchParams(window.location.search);
  var args = ['play'];
  ['mission', 'missions', 'pilot', 'seed', 'frames', 'ads', 'scene'].forEach(function (name) {
    var value = params.get(name);
    if (value !== null) args.push('--' + name, value);
  });
  ['log', 'trace'].forEach(function (name) {
    var value = params.get(name);
    if (value !== null && value !== '0' && value !== 'false') args.push('--' + name);
  });
  // script=…: the script's lines, separated by new lines or ';'.
  var script = params.get('script');
  var saveDir = '/save';

  var persisting = false;
  var persistAgain = false;
  var storageRefused = false;
  function refuse(why) {
    if (storageRefused) return;
    storageRefused = true;
    showNotice('Progress will not be kept: this browser refused to store it (' + why + ').');
  }
  // Copies the save folder to IndexedDB; a commit during a copy asks for another.
  // Module.longshotCommits counts the store's commits; longshotStoredThrough
  // is the last of them known to be in IndexedDB.
  function persist() {
    if (storageRefused) return;
    if (persisting) { persistAgain = true; return; }
    persisting = true;
    var through = Module.longshotCommits;
    Module.FS.syncfs(false, function (err) {
      persisting = false;
      if (err) { refuse(String(err.message || err.name || err)); return; }
      Module.longshotStoredThrough = Math.max(Module.longshotStoredThrough, through);
      if (persistAgain) { persistAgain = false; setTimeout(persist, 0); }
    });
  }

  var Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { Module.lastError = text; console.error(text); },
    setStatus: function (text) {
      // "Downloading data... (12345/67890)"
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) fill.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))) + '%';
      if (text) statusLine.textContent = text.replace(/\s*\(.*\)$/, '…');
    },
    // The store tells us after each commit (engine/platform/FileSync).
    longshotCommits: 0,
    longshotStoredThrough: 0,
    longshotFilesCommitted: function () {
      Module.longshotCommits++;
      setTimeout(persist, 0);
    },
    preRun: [function () {
      var FS = Module.FS;
      Module.ENV.SDL_VIDEODRIVER = 'emscripten';
      Module.ENV.XDG_DATA_HOME = saveDir;
      FS.mkdir(saveDir);
      if (script !== null) {
        FS.writeFile('/tmp/script.txt', script.split(/;|\r?\n/).map(function (l) {
          return l.trim();
        }).join('\n') + '\n');
        args.push('--script', '/tmp/script.txt');
      }
      try {
        if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
        FS.mount(Module.IDBFS, {}, saveDir);
      } catch (e) {
        refuse(String(e.message || e));
        return;
      }
      Module.addRunDependency('save');
      FS.syncfs(true, function (err) {
        if (err) refuse(String(err.message || err.name || err));
        Module.removeRunDependency('save');
      });
    }],
    onRuntimeInitialized: function () {
      loading.style.display = 'none';
      canvas.focus();
    },
    longshotEnded: function (status) {
      persist();
      if (status !== 0) showMessage(Module.lastError || ('Longshot stopped (status ' + status + ').'));
    },
  };
  // Out of IndexedDB space while playing: said once, play goes on.
  window.addEventListener('unhandledrejection', function (e) {
    var r = e.reason;
    if (r && (r.name === 'QuotaExceededError')) refuse('out of space');
  });
  // The tab hidden or closed: the last commit reaches the storage.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.FS) persist();
  });
  window.Module = Module;

  var program = document.createElement('script');
  program.src = 'longshot.js';
  program.onerror = function () { showMessage('Longshot could not be loaded from this server.'); };
  document.body.appendChild(program);
})();
