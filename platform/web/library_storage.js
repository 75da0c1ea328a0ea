// The page's storage for the web backend: the game's files, one IndexedDB
// record each, and the files that grow by appends, one record an append.

var LibraryStorage = {
  $VP_STORAGE__deps: ['$FS'],
  $VP_STORAGE: {
    storage: 'pending',
    storageNoticeShown: false,
    growingRead: null,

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
      VP_STORAGE.openDatabase(VP_STORAGE.DB_NAME, VP_STORAGE.DB_VERSION, function(db, tx) {
        if (!db.objectStoreNames.contains(VP_STORAGE.FILE_STORE)) {
          db.createObjectStore(VP_STORAGE.FILE_STORE).createIndex('timestamp', 'timestamp', {unique: false});
        }
      }, function(db) {
        if (!db) {
          done(false);
          return;
        }
        VP_STORAGE.files = db;
        VP_STORAGE.growing.open(function() {
          // Read once, at the start, as the game reads its files once.
          var tx = db.transaction(VP_STORAGE.FILE_STORE, 'readonly');
          var cursor = tx.objectStore(VP_STORAGE.FILE_STORE).openCursor();
          var prefix = VP_STORAGE.FOLDER + '/';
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
          tx.oncomplete = function() {
            VP_STORAGE.begun.watch();
            VP_STORAGE.begun.restore(function() { done(true); });
          };
          tx.onerror = tx.onabort = function() {
            VP_STORAGE.files = null;
            done(false);
          };
        });
      });
    },

    // One transaction on a store: work(store, tx) makes its requests, then
    // complete() once it is committed, or failed() if it fails, aborts or
    // cannot even start.  A failed request also aborts the transaction, so
    // both events come: the answer is given once.  With waitMillis, one
    // that has not finished by then (another tab holds the store) is
    // given up: failed(true).
    transact: function(db, storeName, mode, work, complete, failed, waitMillis) {
      var answered = false, timer = 0;
      var answer = function(how) {
        clearTimeout(timer);
        if (!answered) how();
        answered = true;
      };
      try {
        var tx = db.transaction(storeName, mode);
        tx.oncomplete = function() { answer(complete); };
        tx.onerror = tx.onabort = function(e) {
          if (e && e.preventDefault) e.preventDefault();
          answer(function() { failed(false); });
        };
        if (waitMillis >= 0) {
          timer = setTimeout(function() {
            answer(function() { failed(true); });
            try {
              tx.abort();
            } catch (err) {}
          }, waitMillis);
        }
        work(tx.objectStore(storeName), tx);
      } catch (err) {
        answer(function() { failed(false); });
      }
    },

    storeFile: function(path, onlyIfMissing, done) {
      if (!VP_STORAGE.files) {
        done(VP_STORAGE.storage !== 'kept');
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
      VP_STORAGE.transact(VP_STORAGE.files, VP_STORAGE.FILE_STORE, 'readwrite', function(store) {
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
        var g = VP_STORAGE.growing;
        VP_STORAGE.openDatabase(g.DB_NAME, 1, function(db) {
          db.createObjectStore(g.STORE, {autoIncrement: true}).createIndex('name', 'name', {unique: false});
        }, function(db) {
          g.db = db;
          done();
        });
      },

      mark: function() { return Math.random().toString(36).slice(2) + Date.now().toString(36); },

      // A file's header (may be empty) before the bytes of its lines.
      withHeader: function(header, bytes) {
        var both = new Uint8Array(header.length + bytes.length);
        both.set(header, 0);
        both.set(bytes, header.length);
        return both;
      },

      memoryRecords: function() {
        var g = VP_STORAGE.growing;
        if (!g.memory) g.memory = {next: 1, records: []};
        return g.memory;
      },

      // A header (may be empty) goes first into a file without records;
      // whether it has any is asked inside the writing transaction, so two
      // tabs starting a file at once write one header.  done(1) stored,
      // done(0) failed, done(-1) not finished within waitMillis (another
      // tab holds the store; -1: as long as it takes).
      append: function(name, bytes, header, waitMillis, done) {
        var g = VP_STORAGE.growing;
        if (!g.db) {
          var m = g.memoryRecords();
          var first = !m.records.some(function(r) { return r.value.name === name; });
          m.records.push({key: m.next++, value: {name: name, bytes: first ? g.withHeader(header, bytes) : bytes, mark: g.mark()}});
          done(VP_STORAGE.storage !== 'kept' ? 1 : 0);
          return;
        }
        VP_STORAGE.transact(g.db, g.STORE, 'readwrite', function(store) {
          if (!header.length) {
            store.add({name: name, bytes: bytes, mark: g.mark()});
          } else {
            var counted = store.index('name').count(IDBKeyRange.only(name));
            counted.onsuccess = function() {
              store.add({name: name, bytes: counted.result ? bytes : g.withHeader(header, bytes), mark: g.mark()});
            };
          }
        }, function() { done(1); }, function(late) { done(late ? -1 : 0); }, waitMillis);
      },

      // Records in key order as {key, value}.
      records: function(tx, name, done) {
        var out = [];
        var cursor = tx.objectStore(VP_STORAGE.growing.STORE).index('name').openCursor(IDBKeyRange.only(name));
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
      // the next, as on the desktop (platform::lineEndAfter): an LF after a
      // CR torn from it, else CR LF.
      joined: function(list) {
        var parts = [], size = 0, last = 10;
        list.forEach(function(r) {
          var b = r.value.bytes;
          if (!b.length) return;
          if (last !== 10) {
            var end = last === 13 ? [10] : [13, 10];
            parts.push(new Uint8Array(end));
            size += end.length;
          }
          parts.push(b);
          size += b.length;
          last = b[b.length - 1];
        });
        var out = new Uint8Array(size), at = 0;
        parts.forEach(function(p) { out.set(p, at); at += p.length; });
        return out;
      },

      remember: function(name, list) {
        VP_STORAGE.growing.seen[name] = {keys: list.map(function(r) { return r.key; }),
                                 mark: list.length ? list[list.length - 1].value.mark : null};
      },

      read: function(name, done) {
        var g = VP_STORAGE.growing;
        if (!g.db) {
          var mine = g.memoryRecords().records.filter(function(r) { return r.value.name === name; });
          g.remember(name, mine);
          done({bytes: mine.length ? g.joined(mine) : null});
          return;
        }
        var result = null;
        VP_STORAGE.transact(g.db, g.STORE, 'readonly', function(store, tx) {
          g.records(tx, name, function(list) {
            g.remember(name, list);
            result = {bytes: list.length ? g.joined(list) : null};
          });
        }, function() { done(result); }, function() { done(null); });
      },

      replace: function(name, bytes, done) {
        var g = VP_STORAGE.growing;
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
          done(VP_STORAGE.storage !== 'kept' ? 1 : -1);
          return;
        }
        var result = -1;
        VP_STORAGE.transact(g.db, g.STORE, 'readwrite', function(store, tx) {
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

    // Appends the game begins without waiting for them, so that it goes
    // on at once (vp_growing_begin): one a file at most, its answer once it
    // has one, and, until its lines are in, the file of their own that
    // they would go into at the end.  A page hidden or closed meanwhile
    // keeps that file in localStorage, which is written at once (a phone
    // ends a hidden tab without a word); the next start puts it into the
    // folder, where the game takes it in as the desktop takes in its own.
    // A hidden tab is still alive and goes on with its lines: each page
    // holds a lock of its own for as long as it lives, and a start takes
    // only what a page that is gone kept.
    begun: {
      KEPT: 'virezi-ploxter-nachtrag:',
      LOCK: 'virezi-ploxter-seite:',
      page: null,  // this page's own name, made as it starts (the library is made at build time)
      files: {},  // per growing file: {keptAs, whole, answer, key, wake, taken}

      begin: function(name, bytes, header, waitMillis, keptAs) {
        var b = VP_STORAGE.begun;
        if (b.files[name]) b.unkeep(b.files[name]);
        var piece = {keptAs: keptAs, whole: VP_STORAGE.growing.withHeader(header, bytes), answer: null, key: null,
                     wake: null, taken: false};
        b.files[name] = piece;
        if (document.visibilityState === 'hidden') b.keep(piece);
        VP_STORAGE.growing.append(name, bytes, header, waitMillis, function(result) {
          piece.answer = result;
          if (result === 0) VP_STORAGE.writeRefused();
          // Locked: the lines still wait, for the game's next append or
          // the end.
          if (result !== -1) b.unkeep(piece);
          if (piece.wake) piece.wake();
        });
      },

      // The answer of the one begun last for `name`; -2 while it has none,
      // unless `wake` is given, which is called once it has.
      answer: function(name, wake) {
        var b = VP_STORAGE.begun, piece = b.files[name];
        if (!piece) return 0;
        if (piece.answer === null) {
          if (wake) piece.wake = function() { wake(b.answer(name)); };
          return -2;
        }
        if (piece.answer !== -1) delete b.files[name];
        return piece.answer;
      },

      noMore: function(name) {
        var b = VP_STORAGE.begun;
        if (b.files[name]) b.unkeep(b.files[name]);
        delete b.files[name];
      },

      keep: function(piece) {
        var b = VP_STORAGE.begun;
        if (piece.key || piece.taken || (piece.answer !== null && piece.answer !== -1)) return;
        var text = '';
        for (var at = 0; at < piece.whole.length; at += 8192) {
          text += String.fromCharCode.apply(null, piece.whole.subarray(at, at + 8192));
        }
        try {
          localStorage.setItem(b.KEPT + b.page + ':' + piece.keptAs, text);
          piece.key = b.KEPT + b.page + ':' + piece.keptAs;
        } catch (err) {}
      },

      unkeep: function(piece) {
        if (!piece.key) return;
        try {
          localStorage.removeItem(piece.key);
        } catch (err) {}
        piece.key = null;
      },

      // Kept while the page is hidden; shown again, it goes on with them
      // itself, unless another start took them meanwhile, which a page
      // without locks cannot prevent: then they are on their way into the
      // history already, and the game leaves them out (vp_growing_kept_taken).
      watch: function() {
        var b = VP_STORAGE.begun;
        b.page = VP_STORAGE.growing.mark();
        var each = function(what) {
          Object.keys(b.files).forEach(function(name) { what(b.files[name]); });
        };
        var shown = function(piece) {
          try {
            if (piece.key && localStorage.getItem(piece.key) === null) piece.taken = true;
          } catch (err) {}
          b.unkeep(piece);
        };
        window.addEventListener('pagehide', function() { each(b.keep); });
        document.addEventListener('visibilitychange', function() {
          each(document.visibilityState === 'hidden' ? b.keep : shown);
        });
        try {
          navigator.locks.request(b.LOCK + b.page, function() { return new Promise(function() {}); })
              .catch(function() {});
        } catch (err) {}
      },

      // What a page that is gone kept goes into the folder as the file it
      // stands for, before done(); it stays kept until the browser has
      // stored that.  Without locks every page counts as gone.
      restore: function(done) {
        var b = VP_STORAGE.begun, keys = [];
        try {
          for (var i = 0; i < localStorage.length; ++i) {
            var key = localStorage.key(i);
            if (key && key.indexOf(b.KEPT) === 0) keys.push(key);
          }
        } catch (err) {}
        var left = keys.length + 1;
        var one = function() {
          if (--left === 0) done();
        };
        // stored(): once the browser has it, or it cannot be taken.
        var take = function(key, name, stored) {
          var path = VP_STORAGE.FOLDER + '/' + name;
          try {
            var text = localStorage.getItem(key);
            if (text === null) return stored();  // another start took it meanwhile
            var bytes = new Uint8Array(text.length);
            for (var k = 0; k < text.length; ++k) bytes[k] = text.charCodeAt(k);
            FS.writeFile(path, bytes);
          } catch (err) {
            return stored();
          }
          VP_STORAGE.storeFile(path, 0, function(ok) {
            try {
              if (ok) localStorage.removeItem(key);
            } catch (err) {}
            stored();
          });
        };
        keys.forEach(function(key) {
          var at = key.indexOf(':', b.KEPT.length), page = key.slice(b.KEPT.length, at), name = key.slice(at + 1);
          if (at < 0 || !/^[^\/:]+$/.test(name) || name === '.' || name === '..') return one();
          var asked = false;
          var unguarded = function() {
            if (asked) return;
            asked = true;
            take(key, name, function() {});
            one();
          };
          try {
            // Held until the file is stored, so that two starts at once
            // do not both take it.
            navigator.locks.request(b.LOCK + page, {ifAvailable: true}, function(lock) {
              asked = true;
              if (!lock) return one();
              return new Promise(function(stored) {
                take(key, name, stored);
                one();
              });
            }).catch(unguarded);
          } catch (err) {
            unguarded();
          }
        });
        one();
      },
    },

    removeFile: function(path, done) {
      if (!VP_STORAGE.files) {
        done(VP_STORAGE.storage !== 'kept');
        return;
      }
      VP_STORAGE.transact(VP_STORAGE.files, VP_STORAGE.FILE_STORE, 'readwrite', function(store) { store.delete(path); },
                          function() { done(true); }, function() { done(false); });
    },

    // The report worker's storage calls (library_worker.js), made here on
    // the page's storage: {op, name, bytes, header, waitMillis, seen,
    // onlyIfMissing} answered with {result, bytes, seen}.  What a read
    // saw comes back with the replacement, so that reads in between for
    // other ends never change what it checks against.
    serve: function(q, answer) {
      var g = VP_STORAGE.growing;
      switch (q.op) {
      case 'read':
        g.read(q.name, function(result) {
          answer({result: !result ? -2 : result.bytes ? result.bytes.length : -1,
                  bytes: result && result.bytes, seen: g.seen[q.name]});
        });
        return;
      case 'replace':
        g.seen[q.name] = q.seen;
        g.replace(q.name, q.bytes, function(result) {
          if (result < 0) VP_STORAGE.writeRefused();
          answer({result: result});
        });
        return;
      case 'append':
        g.append(q.name, q.bytes, q.header, q.waitMillis, function(result) {
          if (result === 0) VP_STORAGE.writeRefused();
          answer({result: result});
        });
        return;
      case 'persist':
      case 'forget':
        var stored = function(ok) {
          if (!ok) VP_STORAGE.writeRefused();
          answer({result: ok ? 1 : 0});
        };
        try {
          if (q.op === 'persist') FS.writeFile(q.name, q.bytes);
          else FS.unlink(q.name);
        } catch (err) {}
        if (q.op === 'persist') VP_STORAGE.storeFile(q.name, q.onlyIfMissing, stored);
        else VP_STORAGE.removeFile(q.name, stored);
        return;
      }
      answer({result: 0});
    },

    // The page's own hands on the game's folder, for the parents' panel:
    // the growing files as the game keeps them (read whole), the report
    // worker's storage calls, and the small files the game reads, such as
    // the history's off marker.
    pageFiles: function() {
      var path = function(name) { return VP_STORAGE.FOLDER + '/' + name; };
      return Object.freeze({
        readGrowing: function(name, done) { VP_STORAGE.growing.read(name, done); },
        serve: VP_STORAGE.serve,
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
          VP_STORAGE.storeFile(path(name), 0, done);
        },
        remove: function(name, done) {
          try {
            FS.unlink(path(name));
          } catch (err) {}
          VP_STORAGE.removeFile(path(name), done);
        },
      });
    },

    storageRefused: function() {
      VP_STORAGE.storage = 'memory';
      if (VP_STORAGE.storageNoticeShown) return;
      VP_STORAGE.storageNoticeShown = true;
      VP.page('storageRefused')();
    },

    // A browser that kept the files until now refused to store one.
    writeRefused: function() {
      if (VP_STORAGE.storageNoticeShown || VP_STORAGE.storage !== 'kept') return;
      VP_STORAGE.storageNoticeShown = true;
      VP.page('writeRefused')();
    },

  },

  // The folder lives in memory; each save stores its one file in the
  // browser's storage (vp_persist_file), and nothing else.
  vp_open_storage__deps: ['$FS'],
  vp_open_storage: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      FS.mkdir(VP_STORAGE.FOLDER);
      VP_STORAGE.openFiles(function(ok) {
        if (!ok) VP_STORAGE.storageRefused();
        else VP_STORAGE.storage = 'kept';
        wakeUp(ok ? 1 : 0);
      });
    });
  },

  vp_persist_file__deps: ['$FS'],
  vp_persist_file: function(name, onlyIfMissing) {
    var path = FS.lookupPath(UTF8ToString(name)).path;
    return Asyncify.handleSleep(function(wakeUp) {
      VP_STORAGE.storeFile(path, onlyIfMissing, function(ok) {
        if (!ok) VP_STORAGE.writeRefused();
        wakeUp(ok ? 1 : 0);
      });
    });
  },

  vp_forget_file__deps: ['$PATH_FS'],
  vp_forget_file: function(name) {
    var path = PATH_FS.resolve(UTF8ToString(name));
    return Asyncify.handleSleep(function(wakeUp) {
      VP_STORAGE.removeFile(path, function(ok) {
        if (!ok) VP_STORAGE.writeRefused();
        wakeUp(ok ? 1 : 0);
      });
    });
  },

  vp_growing_append: function(name, bytes, length, header, headerLength, waitMillis) {
    var n = UTF8ToString(name), b = HEAPU8.slice(bytes, bytes + length);
    var h = HEAPU8.slice(header, header + headerLength);
    return Asyncify.handleSleep(function(wakeUp) {
      VP_STORAGE.growing.append(n, b, h, waitMillis, function(result) {
        if (result === 0) VP_STORAGE.writeRefused();
        wakeUp(result);
      });
    });
  },

  vp_growing_begin: function(name, bytes, length, header, headerLength, waitMillis, keptAs) {
    var path = UTF8ToString(keptAs);
    VP_STORAGE.begun.begin(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length),
                           HEAPU8.slice(header, header + headerLength), waitMillis,
                           path.slice(path.lastIndexOf('/') + 1));
    return 1;
  },

  vp_growing_answer: function(name, wait) {
    var n = UTF8ToString(name);
    if (!wait) return VP_STORAGE.begun.answer(n, null);
    return Asyncify.handleSleep(function(wakeUp) {
      var answer = VP_STORAGE.begun.answer(n, wakeUp);
      if (answer !== -2) wakeUp(answer);
    });
  },

  vp_growing_kept_no_more: function(name) { VP_STORAGE.begun.noMore(UTF8ToString(name)); },

  vp_growing_kept_taken: function(name) {
    var piece = VP_STORAGE.begun.files[UTF8ToString(name)];
    return piece && piece.taken ? 1 : 0;
  },

  // The length read (held for vp_growing_take), -1 for a file never
  // written, -2 if storage failed.
  vp_growing_read: function(name) {
    var n = UTF8ToString(name);
    return Asyncify.handleSleep(function(wakeUp) {
      VP_STORAGE.growing.read(n, function(result) {
        VP_STORAGE.growingRead = result && result.bytes;
        wakeUp(!result ? -2 : result.bytes ? result.bytes.length : -1);
      });
    });
  },

  vp_growing_take: function(to) {
    if (VP_STORAGE.growingRead) HEAPU8.set(VP_STORAGE.growingRead, to);
    VP_STORAGE.growingRead = null;
  },

  // 1 done, 0 someone else replaced the file since this tab read it (read
  // again), -1 storage failed.
  vp_growing_replace: function(name, bytes, length) {
    var n = UTF8ToString(name), b = HEAPU8.slice(bytes, bytes + length);
    return Asyncify.handleSleep(function(wakeUp) {
      VP_STORAGE.growing.replace(n, b, function(result) {
        if (result < 0) VP_STORAGE.writeRefused();
        wakeUp(result);
      });
    });
  },
};

autoAddDeps(LibraryStorage, '$VP_STORAGE');
mergeInto(LibraryManager.library, LibraryStorage);
