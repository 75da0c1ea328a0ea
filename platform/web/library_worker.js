// The report worker's side of the browser storage (browser_storage.cpp),
// linked into the report module: the page keeps the storage, so each call
// is a message to the page (report-worker.js hands it on, parents.js has
// the page's storage answer it) and the program waits for the answer
// (ASYNCIFY_IMPORTS).  Also the files the page chose to import, each read
// here a piece at a time.

var LibraryWorker = {
  $VP_WORKER__postset: 'VP_WORKER.init();',
  $VP_WORKER: {
    asked: 0,
    waiting: {},
    seen: {},  // per growing file: what the page saw at the last read
    read: null,
    chosen: [],

    init: function() {
      Module['vpAnswered'] = function(a) {
        var w = VP_WORKER.waiting[a.id];
        delete VP_WORKER.waiting[a.id];
        if (w) w(a);
      };
      Module['vpChoose'] = function(files) { VP_WORKER.chosen = files; };
    },

    ask: function(question, answer) {
      question.id = ++VP_WORKER.asked;
      VP_WORKER.waiting[question.id] = answer;
      postMessage({storage: question});
    },

    call: function(question, took) {
      return Asyncify.handleSleep(function(wakeUp) {
        VP_WORKER.ask(question, function(a) {
          if (took) took(a);
          wakeUp(a.result);
        });
      });
    },
  },

  vp_persist_file__deps: ['$FS'],
  vp_persist_file: function(name, onlyIfMissing) {
    var path = FS.lookupPath(UTF8ToString(name)).path;
    return VP_WORKER.call({op: 'persist', name: path, bytes: FS.readFile(path), onlyIfMissing: onlyIfMissing});
  },

  vp_forget_file__deps: ['$PATH_FS'],
  vp_forget_file: function(name) { return VP_WORKER.call({op: 'forget', name: PATH_FS.resolve(UTF8ToString(name))}); },

  vp_growing_append: function(name, bytes, length, header, headerLength, waitMillis) {
    return VP_WORKER.call({op: 'append', name: UTF8ToString(name), bytes: HEAPU8.slice(bytes, bytes + length),
                           header: HEAPU8.slice(header, header + headerLength), waitMillis: waitMillis});
  },

  // The worker begins nothing: its edits wait for the page's answers.
  vp_growing_begin: function(name, bytes, length, header, headerLength, waitMillis, keptAs) { return 0; },
  vp_growing_answer: function(name, wait) { return 0; },
  vp_growing_kept_no_more: function(name) {},
  vp_growing_kept_taken: function(name) { return 0; },

  vp_growing_read: function(name) {
    var n = UTF8ToString(name);
    return VP_WORKER.call({op: 'read', name: n}, function(a) {
      VP_WORKER.seen[n] = a.seen;
      VP_WORKER.read = a.bytes;
    });
  },

  vp_growing_take: function(to) {
    if (VP_WORKER.read) HEAPU8.set(VP_WORKER.read, to);
    VP_WORKER.read = null;
  },

  vp_growing_replace: function(name, bytes, length) {
    var n = UTF8ToString(name);
    return VP_WORKER.call({op: 'replace', name: n, bytes: HEAPU8.slice(bytes, bytes + length), seen: VP_WORKER.seen[n]});
  },

  vp_chosen_read: function(index, at, to, most) {
    var file = VP_WORKER.chosen[index];
    if (!file) return -1;
    try {
      var bytes = new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.slice(at, Math.min(at + most, file.size))));
      HEAPU8.set(bytes, to);
      return bytes.length;
    } catch (err) {
      return -1;
    }
  },
};

autoAddDeps(LibraryWorker, '$VP_WORKER');
mergeInto(LibraryManager.library, LibraryWorker);
