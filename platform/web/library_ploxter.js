// The browser side of the web backend (web_backend.cpp), linked into the
// program with --js-library.  Browser events are queued here as they come
// and the program drains them inside its own input calls; a handler never
// calls into the program, which may be unwound in the middle of a loop.
// The waits below are the program's only ways to yield (ASYNCIFY_IMPORTS).

var LibraryPloxter = {
  $VP__postset: 'VP.init();',
  // The key table's names (library_keys.js, written by tools/mkkeys).
  $VP__deps: ['$VP_KEYS'],
  $VP: {
    KEY: 1, MOVE: 2, BUTTONS: 3, EXPOSE: 4,
    WIDTH: 640, HEIGHT: 350,
    // The last sounds and keys handed on, for tests that look at the page
    // (read-only, bounded).
    LOG_LIMIT: 4096,

    queue: [],
    waiter: null,
    timer: 0,
    ended: false,
    canvas: null,
    context: null,
    image: null,
    mouseBits: 0,
    contacts: {},
    contactCount: 0,
    bits: 0,
    audio: null,
    musicGain: null,
    master: null,
    level: 1,   // the page's mute and volume, over melodies and tones alike
    musicEnd: 0,
    musicProgramEnd: -1,
    anchor: null,
    opening: null,
    tone: null,
    quietTimer: 0,
    storage: 'pending',
    storageNoticeShown: false,
    sounds: [],
    scheduled: [],  // each handed sound's start and end on the audio clock
    meter: null,
    keys: [],
    presents: 0,
    firstPresentMillis: -1,
    exitCode: null,

    init: function() {
      VP.canvas = document.getElementById('screen');
      if (!VP.canvas) return;  // a page without the game's picture (a test page)
      VP.context = VP.canvas.getContext('2d', {alpha: false});
      window.addEventListener('keydown', VP.onKeyDown);
      ['pointerdown', 'pointerup', 'pointermove', 'pointercancel'].forEach(function(type) {
        document.addEventListener(type, VP.onPointer, {passive: false});
      });
      document.addEventListener('contextmenu', function(e) {
        if (!VP.ended) e.preventDefault();
      });
      document.addEventListener('fullscreenchange', function() { VP.push([VP.EXPOSE, 0, 0, 0]); });
      var typing = document.getElementById('typing');
      if (typing) VP.attachTyping(typing);
      var level = VP.page('soundLevel')();
      if (typeof level === 'number') VP.level = level;
      Module['vpSetLevel'] = VP.setLevel;
      Module['vpFiles'] = VP.pageFiles();
      window.vpTest = VP.testHooks();
    },

    page: function(name) {
      var p = Module['vpPage'];
      return p && p[name] ? p[name] : function() {};
    },

    // A named key's place in the key table, 1-based; 0 if it has none.
    named: function(key) {
      return VP_KEYS.named.indexOf(key) + 1;
    },

    push: function(event) {
      if (VP.ended) return;
      var last = VP.queue[VP.queue.length - 1];
      // A move followed by a move: only the newer position matters.
      if (event[0] === VP.MOVE && last && last[0] === VP.MOVE) VP.queue[VP.queue.length - 1] = event;
      else VP.queue.push(event);
      // Ends the program's wait as soon as this handler has returned.
      if (VP.waiter) Promise.resolve().then(function() { if (VP.queue.length) VP.wake(); });
    },

    wake: function() {
      var w = VP.waiter;
      if (!w) return;
      VP.waiter = null;
      clearTimeout(VP.timer);
      w();
    },

    // ------------------------------------------------------------- keys

    onKeyDown: function(e) {
      if (VP.ended) return;
      // The page's own controls take keys while they have the focus, and
      // Tab moves between them: the game has no use for it.
      var t = e.target;
      if (t && t !== VP.canvas && t.id !== 'typing' && t.closest && t.closest('.outside')) return;
      if (e.key === 'Tab') return;
      VP.gesture();
      // The on-screen keyboard types through input events (attachTyping).
      if (e.isComposing || e.keyCode === 229 || e.key === 'Unidentified' || e.key === 'Process') return;
      var altGraph = e.getModifierState && e.getModifierState('AltGraph');
      if (e.altKey && !altGraph && e.key === 'Enter') {
        e.preventDefault();
        if (!e.repeat) VP.page('toggleFullscreen')();
        return;
      }
      if ((e.ctrlKey || e.metaKey) && !altGraph) return;  // the browser's own shortcuts
      var named = VP.named(e.key);
      var codePoint = 0;
      if (!named) {
        var chars = Array.from(e.key);
        if (chars.length !== 1) return;  // Shift, Dead, F11, Clear and the like: not the game's
        codePoint = chars[0].codePointAt(0);
      }
      e.preventDefault();
      if (e.altKey && !altGraph) return;  // Alt with a game key: neither the browser's nor the game's
      VP.push([VP.KEY, named, codePoint, 0]);
    },

    // A hidden text input that the on-screen keyboard of a touch device
    // types into.  It always holds one character, so that the keyboard's
    // Backspace has something to delete and reports it.
    attachTyping: function(input) {
      var keep = '\u00a0';
      input.value = keep;
      input.addEventListener('input', function(e) {
        if (!VP.ended) {
          VP.gesture();
          var type = e.inputType || '';
          if (type.indexOf('delete') === 0) {
            VP.push([VP.KEY, VP.named('Backspace'), 0, 0]);
          } else if (type === 'insertLineBreak' || type === 'insertParagraph') {
            VP.push([VP.KEY, VP.named('Enter'), 0, 0]);
          } else {
            var text = e.data != null ? e.data : input.value.replace(keep, '');
            Array.from(text).forEach(function(ch) {
              if (ch === '\n') VP.push([VP.KEY, VP.named('Enter'), 0, 0]);
              else VP.push([VP.KEY, 0, ch.codePointAt(0), 0]);
            });
          }
        }
        input.value = keep;
      });
    },

    // ---------------------------------------------------------- pointer

    // A position of the page to a pixel of the picture, at pixel centres,
    // with the integer formulas of the desktop: the canvas's box is the 4:3
    // area, measured in device pixels.
    toScreen: function(e) {
      var r = VP.canvas.getBoundingClientRect();
      var d = window.devicePixelRatio || 1;
      var ax = Math.round(r.left * d), ay = Math.round(r.top * d);
      var aw = Math.max(1, Math.round(r.width * d)), ah = Math.max(1, Math.round(r.height * d));
      var sx = Math.floor(e.clientX * d), sy = Math.floor(e.clientY * d);
      var x = sx < ax ? 0 : Math.floor(((2 * (sx - ax) + 1) * VP.WIDTH) / (2 * aw));
      var y = sy < ay ? 0 : Math.floor(((2 * (sy - ay) + 1) * VP.HEIGHT) / (2 * ah));
      return [Math.min(Math.max(x, 0), VP.WIDTH - 1), Math.min(Math.max(y, 0), VP.HEIGHT - 1)];
    },

    onPointer: function(e) {
      if (VP.ended) return;
      // The page's own buttons and notices are not the game's.
      if (e.target && e.target.closest && e.target.closest('.outside')) return;
      var type = e.type;
      if (type === 'pointerdown') {
        VP.gesture();
        // A press on the picture gives the keys back to the game.
        var focused = document.activeElement;
        if (focused !== VP.canvas && !(focused && focused.id === 'typing')) VP.canvas.focus({preventScroll: true});
        try { e.target.setPointerCapture(e.pointerId); } catch (err) {}
      }
      var p = VP.toScreen(e);
      if (e.pointerType === 'mouse') {
        // Buttons pressed together arrive as moves with changed buttons.
        var bit = e.button === 0 ? 1 : e.button === 2 ? 2 : 0;
        var bits = ((e.buttons & 1) ? 1 : 0) | ((e.buttons & 2) ? 2 : 0);
        if (type === 'pointerdown') bits |= bit;
        if (type === 'pointerup') bits &= ~bit;
        if (type === 'pointercancel') bits = 0;
        VP.mouseBits = bits;
      } else {
        // Touch and pen count as the left button while any contact is down.
        var id = e.pointerId;
        if (type === 'pointerdown' && !VP.contacts[id]) { VP.contacts[id] = true; VP.contactCount++; }
        if ((type === 'pointerup' || type === 'pointercancel') && VP.contacts[id]) {
          delete VP.contacts[id];
          VP.contactCount--;
        }
      }
      var all = VP.mouseBits | (VP.contactCount > 0 ? 1 : 0);
      if (all !== VP.bits) {
        VP.bits = all;
        VP.push([VP.BUTTONS, all, p[0], p[1]]);
      } else {
        VP.push([VP.MOVE, p[0], p[1], 0]);
      }
      if (type !== 'pointermove') e.preventDefault();
    },

    // ------------------------------------------------------------ sound

    // Browsers let a page sound only after a key or a click: the first one
    // opens the audio.  Until then the game runs silent, its time kept by
    // the program's clock as on a machine without a sound device.
    gesture: function() {
      if (!VP.audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        try {
          VP.audio = new Context();
        } catch (err) {
          return;
        }
        VP.master = VP.audio.createGain();
        VP.master.gain.value = VP.level;
        VP.master.connect(VP.audio.destination);
        VP.musicGain = VP.audio.createGain();
        VP.musicGain.connect(VP.master);
      }
      if (VP.audio.state === 'suspended' && !VP.quiet) {
        // A context opened by this gesture starts running a moment later:
        // sounds handed over meanwhile wait for it.  One that has not
        // started within a second is not going to (no audio device).
        var opening = VP.opening = {};
        var done = function() { if (VP.opening === opening) VP.opening = null; };
        VP.audio.resume().then(done, done);
        setTimeout(done, 1000);
      }
    },

    // Square waves as the speaker made them: music segments one after the
    // other, a tone at once over the music (which goes on silently beneath
    // it, as the desktop's synthesiser has it).
    // Each sound starts where the program's clock put it (delayMicros from
    // now), so that the notes of a melody lie on the audio clock as they
    // lie on the program's.
    playSound: function(frequency, startMicros, delayMicros, micros, tone) {
      VP.log(VP.sounds, [frequency, micros, tone]);
      VP.log(VP.scheduled, null);
      var ctx = VP.audio;
      if (!ctx || ctx.state === 'closed') return;
      if (ctx.state === 'suspended') {
        if (!VP.quiet && !VP.opening) return;  // not yet allowed to sound
        VP.quiet = false;
        ctx.resume();
      }
      var seconds = micros / 1e6;
      // Now on the audio clock, a little ahead so that nothing falls in the
      // past; one reading for every sound handed over together, so that
      // their distances are exactly the program's.
      if (VP.anchor === null) {
        VP.anchor = ctx.currentTime + 0.01;
        Promise.resolve().then(function() { VP.anchor = null; });
      }
      var now = VP.anchor;
      var due = Math.max(now, now + delayMicros / 1e6);
      var audible = frequency >= 20 && frequency < ctx.sampleRate / 2;
      var start, end;
      if (tone) {
        start = due;
        end = start + seconds;
        if (VP.tone) {
          try { VP.tone.stop(start); } catch (err) {}
        }
        VP.musicGain.gain.cancelScheduledValues(start);
        VP.musicGain.gain.setValueAtTime(0, start);
        VP.musicGain.gain.setValueAtTime(1, end);
        VP.tone = audible ? VP.oscillator(frequency, VP.master, start, end) : null;
      } else {
        // Music that follows on the program's clock the music before it
        // follows it on the audio clock too, even when the program handed it
        // over a little late (it woke late from waiting for that music): the
        // note then sounds shortened, the melody keeps its beat.  Otherwise
        // it starts where the program's clock puts it, and never before the
        // music still playing ends.
        var follows = startMicros === VP.musicProgramEnd && VP.musicEnd > ctx.currentTime - 0.1;
        start = follows || (VP.musicEnd > ctx.currentTime && due < VP.musicEnd + 0.005) ? VP.musicEnd : due;
        VP.musicProgramEnd = startMicros + micros;
        end = start + seconds;
        VP.musicEnd = end;
        if (audible) VP.oscillator(frequency, VP.musicGain, start, end);
      }
      VP.quietLater(end);
      VP.scheduled[VP.scheduled.length - 1] = [start, end, startMicros];
    },

    // Mute and volume take effect at once, also on notes already playing.
    setLevel: function(level) {
      VP.level = level;
      if (VP.master) {
        VP.master.gain.cancelScheduledValues(0);
        VP.master.gain.setValueAtTime(level, VP.audio.currentTime);
        VP.master.gain.value = level;
      }
    },

    oscillator: function(frequency, to, start, end) {
      var ctx = VP.audio;
      var osc = ctx.createOscillator();
      var level = ctx.createGain();
      osc.type = 'square';
      osc.frequency.value = frequency;
      level.gain.value = 0.18;  // the desktop's 6000 of 32768
      osc.connect(level);
      level.connect(to);
      osc.onended = function() { osc.disconnect(); level.disconnect(); };
      osc.start(start);
      osc.stop(end);
      return osc;
    },

    // A running audio context renders silence at full rate; it is put to
    // sleep a while after the last sound and woken by the next.
    quietLater: function(end) {
      clearTimeout(VP.quietTimer);
      var ms = (end - VP.audio.currentTime) * 1000 + 2000;
      VP.quietTimer = setTimeout(function() {
        if (VP.audio.state === 'running') {
          VP.quiet = true;
          VP.audio.suspend();
        }
      }, ms);
    },

    // ---------------------------------------------------------- storage

    // The game's files in the database and store that emscripten's IDBFS
    // used, record for record as it wrote them, so a visitor's saves carry
    // over.  One file is one record, put in a transaction of its own: a
    // tab closed mid-save leaves the old file or the new one, and a file
    // this tab did not save is never written by it.
    FOLDER: '/ploxter',
    DB_NAME: '/ploxter', DB_VERSION: 21, FILE_STORE: 'FILE_DATA',
    files: null,

    openDatabase: function(name, version, upgrade, answer) {
      // Blocked and then opened after all, or failed after being blocked:
      // the caller hears once.
      var heard = false;
      var done = function(db) {
        if (heard) {
          if (db) db.close();
          return;
        }
        heard = true;
        answer(db);
      };
      var request;
      try {
        request = indexedDB.open(name, version);
      } catch (err) {
        done(null);
        return;
      }
      request.onupgradeneeded = function() { upgrade(request.result, request.transaction); };
      request.onsuccess = function() {
        var db = request.result;
        // A later build that needs another layout asks to upgrade: let it.
        db.onversionchange = function() { db.close(); };
        done(db);
      };
      request.onerror = request.onblocked = function(e) {
        if (e && e.preventDefault) e.preventDefault();
        done(null);
      };
    },

    openFiles: function(done) {
      var available = false;
      try {
        available = typeof indexedDB !== 'undefined' && !!indexedDB;
      } catch (err) {}
      if (!available) {
        done(false);
        return;
      }
      VP.openDatabase(VP.DB_NAME, VP.DB_VERSION, function(db, tx) {
        if (!db.objectStoreNames.contains(VP.FILE_STORE)) {
          db.createObjectStore(VP.FILE_STORE).createIndex('timestamp', 'timestamp', {unique: false});
        }
      }, function(db) {
        if (!db) {
          done(false);
          return;
        }
        VP.files = db;
        VP.growing.open(function() {
          // Read once, at the start, as the game reads its files once.
          var tx = db.transaction(VP.FILE_STORE, 'readonly');
          var cursor = tx.objectStore(VP.FILE_STORE).openCursor();
          var prefix = VP.FOLDER + '/';
          cursor.onsuccess = function() {
            var c = cursor.result;
            if (!c) return;
            var key = String(c.key), entry = c.value;
            if (key.indexOf(prefix) === 0 && key.indexOf('/', prefix.length) < 0 && entry &&
                entry.contents && FS.isFile(entry.mode)) {
              FS.writeFile(key, new Uint8Array(entry.contents));
            }
            c.continue();
          };
          tx.oncomplete = function() { done(true); };
          tx.onerror = tx.onabort = function() {
            VP.files = null;
            done(false);
          };
        });
      });
    },

    // One transaction on a store: work(store, tx) makes its requests, then
    // complete() once it is committed, or failed() if it fails, aborts or
    // cannot even start.  A failed request also aborts the transaction, so
    // both events come: the answer is given once.
    transact: function(db, storeName, mode, work, complete, failed) {
      var answered = false;
      var answer = function(how) {
        if (!answered) how();
        answered = true;
      };
      try {
        var tx = db.transaction(storeName, mode);
        tx.oncomplete = function() { answer(complete); };
        tx.onerror = tx.onabort = function(e) {
          if (e && e.preventDefault) e.preventDefault();
          answer(failed);
        };
        work(tx.objectStore(storeName), tx);
      } catch (err) {
        answer(failed);
      }
    },

    storeFile: function(path, onlyIfMissing, done) {
      if (!VP.files) {
        done(VP.storage !== 'kept');
        return;
      }
      var entry;
      try {
        var stat = FS.stat(path);
        entry = {timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)};
      } catch (err) {
        done(false);
        return;
      }
      VP.transact(VP.files, VP.FILE_STORE, 'readwrite', function(store) {
        if (onlyIfMissing) {
          var seen = store.count(path);
          seen.onsuccess = function() {
            if (!seen.result) store.put(entry, path);
          };
        } else {
          store.put(entry, path);
        }
      }, function() { done(true); }, function() { done(false); });
    },

    // Files that grow by appends: each append is a record of its own in a
    // store that only ever adds (its keys rise with every append), so two
    // tabs appending at once keep both.  A replacement swaps every record
    // this tab read for one record under the last key it read, in one
    // transaction; appends that came meanwhile have higher keys and stay
    // after it.  If another replacement came first, the caller reads again.
    growing: {
      DB_NAME: 'ploxter-growing', STORE: 'records',
      db: null,
      memory: null,  // a browser that keeps nothing: records for this visit
      seen: {},      // per file: the keys of the records last read, and the last one's mark

      open: function(done) {
        var g = VP.growing;
        VP.openDatabase(g.DB_NAME, 1, function(db) {
          db.createObjectStore(g.STORE, {autoIncrement: true}).createIndex('name', 'name', {unique: false});
        }, function(db) {
          g.db = db;
          done();
        });
      },

      mark: function() { return Math.random().toString(36).slice(2) + Date.now().toString(36); },

      memoryRecords: function() {
        var g = VP.growing;
        if (!g.memory) g.memory = {next: 1, records: []};
        return g.memory;
      },

      // A header (may be empty) goes first into a file without records;
      // whether it has any is asked inside the writing transaction, so two
      // tabs starting a file at once write one header.
      append: function(name, bytes, header, done) {
        var g = VP.growing;
        var withHeader = function() {
          var both = new Uint8Array(header.length + bytes.length);
          both.set(header, 0);
          both.set(bytes, header.length);
          return both;
        };
        if (!g.db) {
          var m = g.memoryRecords();
          var first = !m.records.some(function(r) { return r.value.name === name; });
          m.records.push({key: m.next++, value: {name: name, bytes: first ? withHeader() : bytes, mark: g.mark()}});
          done(VP.storage !== 'kept');
          return;
        }
        VP.transact(g.db, g.STORE, 'readwrite', function(store) {
          if (!header.length) {
            store.add({name: name, bytes: bytes, mark: g.mark()});
          } else {
            var counted = store.index('name').count(IDBKeyRange.only(name));
            counted.onsuccess = function() {
              store.add({name: name, bytes: counted.result ? bytes : withHeader(), mark: g.mark()});
            };
          }
        }, function() { done(true); }, function() { done(false); });
      },

      // Records in key order as {key, value}.
      records: function(tx, name, done) {
        var out = [];
        var cursor = tx.objectStore(VP.growing.STORE).index('name').openCursor(IDBKeyRange.only(name));
        cursor.onsuccess = function() {
          var c = cursor.result;
          if (!c) {
            done(out);
            return;
          }
          out.push({key: c.primaryKey, value: c.value});
          c.continue();
        };
      },

      // Appends in order; a torn last line of one gets a line end before
      // the next, as on the desktop.
      joined: function(list) {
        var parts = [], size = 0;
        list.forEach(function(r) {
          var b = r.value.bytes, before = parts[parts.length - 1];
          if (before && before.length && before[before.length - 1] !== 10) {
            parts.push(new Uint8Array([13, 10]));
            size += 2;
          }
          parts.push(b);
          size += b.length;
        });
        var out = new Uint8Array(size), at = 0;
        parts.forEach(function(p) { out.set(p, at); at += p.length; });
        return out;
      },

      remember: function(name, list) {
        VP.growing.seen[name] = {keys: list.map(function(r) { return r.key; }),
                                 mark: list.length ? list[list.length - 1].value.mark : null};
      },

      read: function(name, done) {
        var g = VP.growing;
        if (!g.db) {
          var mine = g.memoryRecords().records.filter(function(r) { return r.value.name === name; });
          g.remember(name, mine);
          done({bytes: mine.length ? g.joined(mine) : null});
          return;
        }
        var result = null;
        VP.transact(g.db, g.STORE, 'readonly', function(store, tx) {
          g.records(tx, name, function(list) {
            g.remember(name, list);
            result = {bytes: list.length ? g.joined(list) : null};
          });
        }, function() { done(result); }, function() { done(null); });
      },

      replace: function(name, bytes, done) {
        var g = VP.growing;
        var seen = g.seen[name] || {keys: [], mark: null};
        var record = {name: name, bytes: bytes, mark: g.mark()};
        // Unchanged since the read: the same records up to the last one
        // read, that one with its mark (a file read empty: still empty).
        var same = function(list) {
          if (!seen.keys.length) return list.length === 0;
          var last = seen.keys[seen.keys.length - 1];
          var upTo = list.filter(function(r) { return r.key <= last; });
          return upTo.length === seen.keys.length && upTo.every(function(r, i) { return r.key === seen.keys[i]; }) &&
                 upTo[upTo.length - 1].value.mark === seen.mark;
        };
        if (!g.db) {
          var m = g.memoryRecords();
          var mine = m.records.filter(function(r) { return r.value.name === name; });
          if (!same(mine)) {
            done(0);
            return;
          }
          var last = seen.keys.length ? seen.keys[seen.keys.length - 1] : 0;
          m.records = m.records.filter(function(r) { return r.value.name !== name || r.key > last; });
          m.records.push({key: last || m.next++, value: record});
          m.records.sort(function(a, b) { return a.key - b.key; });
          delete g.seen[name];
          done(VP.storage !== 'kept' ? 1 : -1);
          return;
        }
        var result = -1;
        VP.transact(g.db, g.STORE, 'readwrite', function(store, tx) {
          g.records(tx, name, function(list) {
            if (!same(list)) {
              result = 0;
              return;
            }
            seen.keys.forEach(function(k) { store.delete(k); });
            // Under the last key read, so that later appends stay after it.
            if (seen.keys.length) store.put(record, seen.keys[seen.keys.length - 1]);
            else store.add(record);
            result = 1;
          });
        }, function() {
          delete g.seen[name];
          done(result);
        }, function() { done(-1); });
      },
    },

    // The page's own hands on the game's folder, for the parents' panel:
    // the growing files as the game keeps them (read whole, replaced in one
    // transaction that keeps what was appended meanwhile), and the small
    // files the game reads, such as the history's off marker.
    pageFiles: function() {
      var path = function(name) { return VP.FOLDER + '/' + name; };
      return Object.freeze({
        // What was read comes with the records it was read from (seen), so
        // that reads in between for other ends never change what a
        // replacement checks against.
        readGrowing: function(name, done) {
          VP.growing.read(name, function(result) {
            if (result) result.seen = VP.growing.seen[name];
            done(result);
          });
        },
        // done(1) replaced, done(0) changed since `seen` (read again), done(-1)
        replaceGrowing: function(name, bytes, seen, done) {
          VP.growing.seen[name] = seen;
          VP.growing.replace(name, bytes, done);
        },
        exists: function(name) {
          try {
            return FS.isFile(FS.stat(path(name)).mode);
          } catch (err) {
            return false;
          }
        },
        write: function(name, bytes, done) {
          try {
            FS.writeFile(path(name), bytes);
          } catch (err) {
            done(false);
            return;
          }
          VP.storeFile(path(name), 0, done);
        },
        remove: function(name, done) {
          try {
            FS.unlink(path(name));
          } catch (err) {}
          if (!VP.files) {
            done(VP.storage !== 'kept');
            return;
          }
          VP.transact(VP.files, VP.FILE_STORE, 'readwrite', function(store) { store.delete(path(name)); },
                      function() { done(true); }, function() { done(false); });
        },
      });
    },

    storageRefused: function() {
      VP.storage = 'memory';
      if (VP.storageNoticeShown) return;
      VP.storageNoticeShown = true;
      VP.page('storageRefused')();
    },

    // A browser that kept the files until now refused to store one.
    writeRefused: function() {
      if (VP.storageNoticeShown || VP.storage !== 'kept') return;
      VP.storageNoticeShown = true;
      VP.page('writeRefused')();
    },

    log: function(list, entry) {
      if (list.length >= VP.LOG_LIMIT) list.shift();
      list.push(entry);
    },

    // ------------------------------------------------------------ tests

    testHooks: function() {
      var palette = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
      var index = {};
      palette.forEach(function(rgb, i) { index[rgb] = i.toString(16); });
      return Object.freeze({
        // The picture as shown, one hex digit of its palette index per
        // pixel ('?' for a colour that is none of them).
        picture: function() {
          var d = VP.context.getImageData(0, 0, VP.WIDTH, VP.HEIGHT).data;
          var out = new Array(VP.WIDTH * VP.HEIGHT);
          for (var i = 0, j = 0; i < out.length; ++i, j += 4) {
            out[i] = index[(d[j] << 16) | (d[j + 1] << 8) | d[j + 2]] || '?';
          }
          return out.join('');
        },
        sounds: function() { return VP.sounds.slice(); },
        // The start and end of each sound scheduled on the audio clock, and
        // its start on the program's clock (micros), in the order of
        // sounds(); null while the audio is not yet open.
        scheduled: function() { return VP.scheduled.slice(); },
        // The loudest sample of what reaches the speakers just now, and
        // whether a melody is still scheduled to play.
        loudness: function() {
          if (!VP.master) return {peak: 0, playing: false};
          if (!VP.meter) {
            VP.meter = VP.audio.createAnalyser();
            VP.meter.fftSize = 2048;
            VP.master.connect(VP.meter);
          }
          var data = new Float32Array(VP.meter.fftSize);
          VP.meter.getFloatTimeDomainData(data);
          var peak = 0;
          for (var i = 0; i < data.length; ++i) peak = Math.max(peak, Math.abs(data[i]));
          return {peak: peak, playing: VP.musicEnd > VP.audio.currentTime};
        },
        keys: function() { return VP.keys.slice(); },
        info: function() {
          return {ended: VP.ended, exitCode: VP.exitCode, storage: VP.storage, presents: VP.presents,
                  firstPresentMillis: VP.firstPresentMillis, audio: VP.audio ? VP.audio.state : 'none',
                  level: VP.master ? VP.master.gain.value : VP.level};
        },
      });
    },
  },

  vp_start_seconds_since_midnight: function() {
    var d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
  },

  vp_next_event: function(record) {
    var e = VP.queue.shift();
    if (!e) return 0;
    HEAP32[record >> 2] = e[1];
    HEAP32[(record >> 2) + 1] = e[2];
    HEAP32[(record >> 2) + 2] = e[3];
    return e[0];
  },

  vp_wait_event: function(millis) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (VP.queue.length && millis > 0) {
        wakeUp();
        return;
      }
      VP.waiter = wakeUp;
      VP.timer = setTimeout(VP.wake, Math.max(millis, 0));
    });
  },

  vp_wait_frame: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      requestAnimationFrame(function() { wakeUp(); });
    });
  },

  vp_present: function(rgba) {
    var bytes = VP.WIDTH * VP.HEIGHT * 4;
    if (!VP.image || VP.image.data.buffer !== HEAPU8.buffer || VP.imageAt !== rgba) {
      VP.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, bytes), VP.WIDTH, VP.HEIGHT);
      VP.imageAt = rgba;
    }
    VP.context.putImageData(VP.image, 0, 0);
    if (VP.presents++ === 0) {
      VP.firstPresentMillis = performance.now();
      VP.page('started')();
    }
  },

  vp_play_sound: function(frequency, startMicros, delayMicros, micros, tone) {
    VP.playSound(frequency, startMicros, delayMicros, micros, tone);
  },

  // The folder lives in memory; each save stores its one file in the
  // browser's storage (vp_persist_file), and nothing else.
  vp_open_storage__deps: ['$FS'],
  vp_open_storage: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      FS.mkdir(VP.FOLDER);
      VP.openFiles(function(ok) {
        if (!ok) VP.storageRefused();
        else VP.storage = 'kept';
        wakeUp(ok ? 1 : 0);
      });
    });
  },

  vp_persist_file__deps: ['$FS'],
  vp_persist_file: function(name, onlyIfMissing) {
    var path = FS.lookupPath(UTF8ToString(name)).path;
    return Asyncify.handleSleep(function(wakeUp) {
      VP.storeFile(path, onlyIfMissing, function(ok) {
        if (!ok) VP.writeRefused();
        wakeUp(ok ? 1 : 0);
      });
    });
  },

  vp_growing_append: function(name, bytes, length, header, headerLength) {
    var n = UTF8ToString(name), b = HEAPU8.slice(bytes, bytes + length);
    var h = HEAPU8.slice(header, header + headerLength);
    return Asyncify.handleSleep(function(wakeUp) {
      VP.growing.append(n, b, h, function(ok) {
        if (!ok) VP.writeRefused();
        wakeUp(ok ? 1 : 0);
      });
    });
  },

  // The length read (held for vp_growing_take), -1 for a file never
  // written, -2 if storage failed.
  vp_growing_read: function(name) {
    var n = UTF8ToString(name);
    return Asyncify.handleSleep(function(wakeUp) {
      VP.growing.read(n, function(result) {
        VP.growingRead = result && result.bytes;
        wakeUp(!result ? -2 : result.bytes ? result.bytes.length : -1);
      });
    });
  },

  vp_growing_take: function(to) {
    if (VP.growingRead) HEAPU8.set(VP.growingRead, to);
    VP.growingRead = null;
  },

  // 1 done, 0 someone else replaced the file since this tab read it (read
  // again), -1 storage failed.
  vp_growing_replace: function(name, bytes, length) {
    var n = UTF8ToString(name), b = HEAPU8.slice(bytes, bytes + length);
    return Asyncify.handleSleep(function(wakeUp) {
      VP.growing.replace(n, b, function(result) {
        if (result < 0) VP.writeRefused();
        wakeUp(result);
      });
    });
  },

  vp_say_aside: function(text) {
    VP.page('sayAside')(UTF8ToString(text));
  },

  vp_key_taken: function(bytes, length) {
    VP.log(VP.keys, Array.from(HEAPU8.subarray(bytes, bytes + length)));
  },

  vp_finished: function(exitCode) {
    VP.ended = true;
    VP.exitCode = exitCode;
    VP.queue.length = 0;
    VP.page('ended')(exitCode);
  },
};

autoAddDeps(LibraryPloxter, '$VP');
mergeInto(LibraryManager.library, LibraryPloxter);
