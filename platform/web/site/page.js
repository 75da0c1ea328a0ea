// The page around the game: its buttons, its notices, the end, and the
// service worker that lets it start without a network.  The game itself
// and its events are the program's (ploxter.js and library_ploxter.js).
'use strict';

var Module = (function() {
  var notice = document.getElementById('notice');
  var end = document.getElementById('end');
  var endText = document.getElementById('end-text');
  var typing = document.getElementById('typing');
  var loading = document.getElementById('loading');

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

  function say(text) {
    notice.textContent = text;
    notice.hidden = false;
    document.body.classList.add('notice');
  }

  function finish(text) {
    typing.blur();
    endText.textContent = text;
    end.hidden = false;
    document.getElementById('again').focus();
  }

  document.getElementById('fullscreen').addEventListener('click', function(e) {
    toggleFullscreen();
    e.currentTarget.blur();
  });
  // The on-screen keyboard of a tablet comes up for a focused text input.
  document.getElementById('keyboard').addEventListener('click', function(e) {
    e.currentTarget.blur();
    if (document.activeElement === typing) typing.blur();
    else typing.focus();
  });
  document.getElementById('again').addEventListener('click', function() {
    location.reload();
  });
  var violations = [];
  document.addEventListener('securitypolicyviolation', function(e) {
    violations.push(e.violatedDirective + ' ' + e.blockedURI);
  });

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function() {
      navigator.serviceWorker.register('sw.js').catch(function() {});
    });
  }

  return {
    vpPage: {
      toggleFullscreen: toggleFullscreen,
      started: function() { loading.hidden = true; },
      storageRefused: function() {
        say('Dieser Browser speichert nichts: Einstellungen und Namen gehen beim Schließen verloren.');
      },
      ended: function(code) {
        finish(code === 0 ? 'Auf Wiedersehen!'
                          : 'Das Spiel wurde beendet: eine seiner Dateien fehlt oder ist beschädigt.');
      },
      violations: function() { return violations.slice(); },
    },
    onAbort: function() {
      finish('Das Spiel ist stehen geblieben.');
    },
    printErr: function(text) {
      console.warn(text);
    },
  };
})();
