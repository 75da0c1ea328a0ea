// The browser side of the web backend (web_backend.cpp), linked into the
// program with --js-library.  Browser events are queued here as they come
// (library_input.js names them) and the program drains them inside its own
// input calls; a handler never calls into the program, which may be
// unwound in the middle of a loop.  The waits below are the program's only
// ways to yield (ASYNCIFY_IMPORTS).  Sound, storage and the tests' hooks
// are libraries of their own beside this one.

var LibraryPloxter = {
  $VP__postset: 'VP.init();',
  $VP__deps: ['$VP_INPUT', '$VP_SOUND', '$VP_SPEECH', '$VP_STORAGE', '$VP_TEST'],
  $VP: {
    KEY: 1, MOVE: 2, BUTTONS: 3, EXPOSE: 4, MODES: 5, ENTER: 6,
    WIDTH: 640, HEIGHT: 350,
    // The last sounds, keys and pictures handed on, for tests that look at the page
    // (read-only, bounded).
    LOG_LIMIT: 4096,

    queue: [],
    waiter: null,
    timer: 0,
    ended: false,
    canvas: null,
    context: null,
    image: null,
    imageAt: 0,
    keys: [],
    presents: 0,
    presentTimes: [],
    firstPresentMillis: -1,
    exitCode: null,

    init: function() {
      VP.canvas = document.getElementById('screen');
      if (!VP.canvas) return;  // a page without the game's picture (a test page)
      VP.context = VP.canvas.getContext('2d', {alpha: false});
      VP_INPUT.attach();
      document.addEventListener('fullscreenchange', function() { VP.push([VP.EXPOSE, 0, 0, 0]); });
      var level = VP.page('soundLevel')();
      if (typeof level === 'number') VP_SOUND.level = level;
      Module['vpSetLevel'] = VP_SOUND.setLevel;
      var modes = VP.page('accessModes')() || {};
      VP_SPEECH.keyboard = !!modes.keyboard;
      VP_SPEECH.speech = !!modes.speech;
      Module['vpSetModes'] = VP_SPEECH.setModes;
      Module['vpFiles'] = VP_STORAGE.pageFiles();
      window.vpTest = VP_TEST.testHooks();
    },

    page: function(name) {
      var p = Module['vpPage'];
      return p && p[name] ? p[name] : function() {};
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

    log: function(list, entry) {
      if (list.length >= VP.LOG_LIMIT) list.shift();
      list.push(entry);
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
    VP.log(VP.presentTimes, performance.now());
    if (VP.presents++ === 0) {
      VP.firstPresentMillis = performance.now();
      VP.page('started')();
    }
  },

  vp_say_aside: function(text) {
    VP.page('sayAside')(UTF8ToString(text));
  },

  vp_subtitle: function(text) {
    VP.page('subtitle')(UTF8ToString(text));
  },

  // The page's report module answers in a worker; the answer waits here
  // for vp_report_take.  A message with no answer to wait for returns at once.
  vp_report_ask: function(question, wait) {
    var q = UTF8ToString(question);
    if (!wait) {
      VP.page('reportModule')(q);
      return 0;
    }
    return Asyncify.handleSleep(function(wakeUp) {
      Promise.resolve(VP.page('reportModule')(q)).then(function(answer) { return answer || ''; }, function() {
        return '';
      }).then(function(answer) {
        VP.reportAnswer = new TextEncoder().encode(answer);
        wakeUp(VP.reportAnswer.length);
      });
    });
  },

  vp_report_take: function(to) {
    if (VP.reportAnswer) HEAPU8.set(VP.reportAnswer, to);
    VP.reportAnswer = null;
  },

  vp_practice_rounds: function() {
    return VP.page('practiceRounds')() ? 1 : 0;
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
