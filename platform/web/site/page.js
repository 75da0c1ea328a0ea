// The page around the game: its buttons, the parents' panel, its notices,
// the end, and the service worker that lets it start without a network.
// The game itself and its events are the program's (ploxter.js and
// platform/web/library_*.js).  Tab belongs to the page: it moves between these
// controls, and a control takes keys only while it has the focus; in the
// keyboard mode the picture keeps it from its first place to its last
// (Shift+Tab before the first goes round to the last control), and Escape
// on a control of the bar gives the keys back to the game.
'use strict';

var Module = (function() {
  var $ = function(id) { return document.getElementById(id); };
  var screen = $('screen');
  var notice = $('notice');
  var update = $('update');
  var typing = $('typing');
  var mute = $('mute');
  var volume = $('volume');
  var parents = $('parents');
  var parentsOpen = $('parents-open');
  var keyboard = $('keyboard');
  var SOUND_KEY = 'virezi-ploxter-ton';

  // ------------------------------------------------------------ sound

  // Full volume, not muted, until a visitor changes it; kept across visits.
  var sound = {muted: false, volume: 100};
  try {
    var kept = JSON.parse(localStorage.getItem(SOUND_KEY) || 'null');
    if (kept && typeof kept.muted === 'boolean' && kept.volume >= 0 && kept.volume <= 100) sound = kept;
  } catch (err) {}

  function level() { return sound.muted ? 0 : sound.volume / 100; }

  function showSound() {
    mute.setAttribute('aria-pressed', String(sound.muted));
    mute.classList.toggle('muted', sound.muted);
    volume.value = String(sound.volume);
    volume.setAttribute('aria-valuetext', sound.volume + ' Prozent');
    $('volume-shown').textContent = sound.volume + ' %';
  }

  function setSound(change) {
    if ('muted' in change) sound.muted = change.muted;
    if ('volume' in change) sound.volume = change.volume;
    showSound();
    try {
      localStorage.setItem(SOUND_KEY, JSON.stringify(sound));
    } catch (err) {}
    if (module.vpSetLevel) module.vpSetLevel(level());
  }

  mute.addEventListener('click', function() { setSound({muted: !sound.muted}); });
  volume.addEventListener('input', function() { setSound({volume: Number(volume.value)}); });
  showSound();

  // ------------------------------------------ without a mouse, aloud

  // Both off until a parent switches them on (parents.js); kept across
  // visits.
  var ACCESS_KEY = 'virezi-ploxter-zugang';
  var access = {keyboard: false, speech: false};
  try {
    var keptAccess = JSON.parse(localStorage.getItem(ACCESS_KEY) || 'null') || {};
    access = {keyboard: keptAccess.keyboard === true, speech: keptAccess.speech === true};
  } catch (err) {}
  $('access-keyboard').checked = access.keyboard;
  $('access-speech').checked = access.speech;
  $('bar').addEventListener('keydown', function(e) {
    if (e.key === 'Escape') screen.focus({preventScroll: true});
  });

  // -------------------------------------------------- practice rounds

  // Off until a parent switches them on (parents.js keeps the switch);
  // the game asks before each game.
  var PRACTICE_KEY = 'virezi-ploxter-uebungsrunden';
  try {
    $('practice-on').checked = localStorage.getItem(PRACTICE_KEY) === 'an';
  } catch (err) {}

  // The report module (report.js) in a worker of its own, loaded with its
  // first question: an asker of questions {what, ...}, each answered as the
  // worker answers it, or refused with the reason in German.  The worker's
  // storage calls are answered from the page's storage.  The parents' panel
  // has one, and the game's practice rounds another, so that a report
  // being made never holds up a round's field.
  function reportWorker() {
    var worker = null, asked = 0, waiting = {};
    return function ask(question) {
      if (!worker) {
        worker = new Worker('report-worker.js');
        worker.onmessage = function(e) {
          if (e.data.storage) {
            module.vpFiles.serve(e.data.storage, function(a) {
              a.id = e.data.storage.id;
              worker.postMessage({storageAnswer: a}, a.bytes ? [a.bytes.buffer] : []);
            });
            return;
          }
          var w = waiting[e.data.id];
          delete waiting[e.data.id];
          if (!w) return;
          if (e.data.error) w.reject(new Error(e.data.error));
          else w.resolve(e.data);
        };
        // The worker itself failed (its module would not even load): said
        // in German, and the next question starts a new one.
        worker.onerror = function(e) {
          if (e && e.preventDefault) e.preventDefault();
          var lost = waiting;
          waiting = {};
          worker.terminate();
          worker = null;
          Object.keys(lost).forEach(function(id) {
            lost[id].reject(new Error('Die Auswertung im Browser ist abgebrochen. Nichts wurde geändert.'));
          });
        };
      }
      question.id = ++asked;
      return new Promise(function(resolve, reject) {
        waiting[question.id] = {resolve: resolve, reject: reject};
        worker.postMessage(question);
      });
    };
  }

  // The game's practice rounds ask the report module for each child's own
  // mistakes, in text; only a game with practice rounds asks.  An answer
  // the module could not give is the reason, as one to "open" says it.
  var askPractice = null;
  function askReportModule(question) {
    if (!askPractice) askPractice = reportWorker();
    return askPractice({what: 'practice', text: question}).then(function(a) { return a.said; },
                                                                  function(err) { return '0\n' + err.message; });
  }

  // What the game shows beside the picture while it lasts: a practice round.
  function subtitle(words) {
    var shown = $('subtitle');
    shown.textContent = words;
    shown.hidden = !words;
  }

  // ---------------------------------------------------------- notices

  // The band above the picture: one line for each notice shown in it.
  function fitBand() {
    var lines = (notice.hidden ? 0 : 1) + (update.hidden ? 0 : 1);
    document.documentElement.style.setProperty('--notice', lines * 2.5 + 'rem');
  }

  function say(text) {
    notice.textContent = text;
    notice.hidden = false;
    fitBand();
  }

  function finish(text) {
    typing.blur();
    $('end-text').textContent = text;
    $('end').hidden = false;
    $('again').focus();
  }

  // ---------------------------------------------------------- buttons

  function toggleFullscreen() {
    var root = document.documentElement;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else if (root.requestFullscreen) {
      root.requestFullscreen({navigationUI: 'hide'}).catch(function() {});
    } else if (root.webkitRequestFullscreen) {
      root.webkitRequestFullscreen();
    }
  }

  // A press on a button of the bar leaves the focus where it was (the
  // game, or the on-screen keyboard's input); Tab still reaches them.
  Array.prototype.forEach.call(document.querySelectorAll('#bar button'), function(b) {
    b.addEventListener('mousedown', function(e) { e.preventDefault(); });
  });

  $('fullscreen').addEventListener('click', toggleFullscreen);

  // The on-screen keyboard of a tablet comes up for a focused text input;
  // a second press takes it away.
  keyboard.addEventListener('click', function() {
    if (keyboard.getAttribute('aria-pressed') === 'true') {
      typing.blur();
      screen.focus({preventScroll: true});
    } else {
      typing.focus({preventScroll: true});
    }
  });
  typing.addEventListener('focus', function() { keyboard.setAttribute('aria-pressed', 'true'); });
  typing.addEventListener('blur', function() { keyboard.setAttribute('aria-pressed', 'false'); });

  // The panel's looks (parents.css) come once the game has started, so
  // that a first visit waits for nothing of them; a panel asked for
  // before they are there opens with them.
  var styled = false, styling = null, panelWanted = false;
  function stylePanel() {
    if (!styling) {
      styling = new Promise(function(resolve) {
        var link = document.createElement('link');
        link.rel = 'stylesheet';
        link.href = 'parents.css';
        link.onload = link.onerror = function() {
          styled = true;
          resolve();
        };
        document.head.appendChild(link);
      });
    }
    return styling;
  }

  function showParents(open) {
    panelWanted = open;
    parentsOpen.setAttribute('aria-expanded', String(open));
    if (open && !styled) {
      stylePanel().then(function() { if (panelWanted) showParents(true); });
      return;
    }
    parents.hidden = !open;
    if (open) {
      volume.focus();
      historyPanel().then(function(h) { h.children(); }, function() {});
    } else {
      parentsOpen.focus();
    }
  }
  parentsOpen.addEventListener('click', function() { showParents(!panelWanted); });
  $('parents-close').addEventListener('click', function() { showParents(false); });
  parents.addEventListener('keydown', function(e) {
    if (e.key === 'Escape') showParents(false);
  });

  // ---------------------------------------------------------- history

  // What each child has learned is the panel's script (parents.js),
  // loaded when the panel first opens, so the game's start does not
  // fetch it.  Off is the game's own marker file, shown at the start.
  var HISTORY_OFF = 'verlauf.aus';
  function showHistorySwitch() {
    $('history-on').checked = !(module.vpFiles && module.vpFiles.exists(HISTORY_OFF));
  }
  var panelScript = null;
  function historyPanel() {
    if (!panelScript) {
      panelScript = new Promise(function(resolve, reject) {
        var s = document.createElement('script');
        s.src = 'parents.js';
        s.onload = function() { resolve(window.vpParents(module)); };
        s.onerror = function() {
          panelScript = null;
          reject(new Error('parents.js'));
        };
        document.head.appendChild(s);
      });
    }
    return panelScript;
  }

  $('again').addEventListener('click', function() { location.reload(); });
  var violations = [];
  document.addEventListener('securitypolicyviolation', function(e) {
    violations.push(e.violatedDirective + ' ' + e.blockedURI);
  });
  screen.focus({preventScroll: true});

  // ---------------------------------------------------- service worker

  // A new build is installed beside the running one and waits: the page
  // says so, and a click brings it in, unless another window still runs
  // the old build (its next fetches would come from the new one).
  var reloading = false;
  function offerUpdate(registration) {
    var asking = 0;
    update.hidden = false;
    fitBand();
    var ask = function() {
      var waiting = registration.waiting;
      if (reloading) return;
      if (!waiting) {
        reloading = true;
        location.reload();
        return;
      }
      var channel = new MessageChannel();
      channel.port1.onmessage = function(e) {
        if (e.data === 'others-open') {
          update.textContent = 'Neue Version bereit – zuerst die anderen Fenster des Spiels schließen';
        }
      };
      waiting.postMessage('take-over', [channel.port2]);
    };
    // Asked once, it is asked again until it comes in: as soon as the
    // other windows are closed (or a worker that was asleep has heard it).
    update.onclick = function() {
      ask();
      if (!asking) asking = setInterval(ask, 1000);
    };
  }

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function() {
      var sw = navigator.serviceWorker;
      sw.addEventListener('controllerchange', function() {
        // Only a click on the notice hands this page to a new worker.
        if (!reloading && !update.hidden) {
          reloading = true;
          location.reload();
        }
      });
      sw.register('sw.js', {updateViaCache: 'none'}).then(function(registration) {
        var watch = function(worker) {
          worker.addEventListener('statechange', function() {
            if (worker.state === 'installed' && sw.controller) offerUpdate(registration);
          });
        };
        if (registration.waiting && sw.controller) offerUpdate(registration);
        if (registration.installing) watch(registration.installing);
        registration.addEventListener('updatefound', function() { watch(registration.installing); });
      }).catch(function() {});
      // The parents' pages of tabs closed meanwhile, and those past their
      // day, go as the game is opened (sw.js).
      sw.ready.then(function(registration) {
        if (registration.active) registration.active.postMessage('tidy-pages');
      });
    });
  }

  var module = {
    vpPage: {
      toggleFullscreen: toggleFullscreen,
      soundLevel: level,
      accessModes: function() { return access; },
      accessKey: ACCESS_KEY,
      practiceRounds: function() { return $('practice-on').checked; },
      practiceKey: PRACTICE_KEY,
      subtitle: subtitle,
      reportModule: askReportModule,
      reportWorker: reportWorker,
      started: function() {
        $('loading').hidden = true;
        showHistorySwitch();
        stylePanel();
      },
      storageRefused: function() {
        say('Dieser Browser speichert nichts: Einstellungen und Namen gehen beim Schließen verloren.');
      },
      writeRefused: function() {
        say('Der Browser hat das Speichern verweigert: die letzte Änderung geht beim Schließen verloren.');
      },
      ended: function(code) {
        finish(code === 0 ? 'Auf Wiedersehen!'
                          : 'Das Spiel wurde beendet: eine seiner Dateien fehlt oder ist beschädigt.');
      },
      violations: function() { return violations.slice(); },
      sayAside: say,
      // The history's panel (a promise), for tests.
      history: historyPanel,
      historyOffMarker: HISTORY_OFF,
      showHistorySwitch: showHistorySwitch,
    },
    onAbort: function() {
      finish('Das Spiel ist stehen geblieben.');
    },
    printErr: function(text) {
      console.warn(text);
    },
  };
  return module;
})();
