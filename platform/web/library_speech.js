// The page's speech for the web backend: what the game says goes to the
// browser's speech synthesis with a German voice while "Vorlesen" is on,
// and into a polite live region, for a screen reader, while the keyboard
// mode is on (a page cannot know whether one runs, so each way has its
// switch).  Both switches are the page's, kept in its storage.

var LibrarySpeech = {
  $VP_SPEECH: {
    keyboard: false,
    speech: false,
    voice: undefined,  // the German voice; null: there is none
    waiting: [],       // said before the browser had listed its voices
    listening: false,
    speaking: null,    // the utterance being spoken
    held: null,        // texts waiting for a cancel to be done
    told: false,
    region: null,
    // What was handed to the synthesis and written, for tests (bounded).
    spoken: [],
    written: [],

    setModes: function(keyboard, speech) {
      VP_SPEECH.keyboard = !!keyboard;
      VP_SPEECH.speech = !!speech;
      VP.push([VP.MODES, (keyboard ? 1 : 0) | (speech ? 2 : 0), 0, 0]);
    },

    // A line of its own for each text, so that the same text again is
    // read again; what no longer fits goes.
    write: function(text, instead) {
      var r = VP_SPEECH.region || (VP_SPEECH.region = document.getElementById('said'));
      if (!r) return;
      if (instead) r.textContent = '';
      var line = document.createElement('p');
      line.textContent = text;
      r.appendChild(line);
      while (r.childNodes.length > 6) r.removeChild(r.firstChild);
      VP.log(VP_SPEECH.written, [text, instead]);
    },

    // A voice on the machine itself before one that sends the words away.
    german: function() {
      var voices = window.speechSynthesis ? speechSynthesis.getVoices() : [];
      var found = null;
      voices.forEach(function(v) {
        if (/^de([-_]|$)/i.test(v.lang) && (!found || (v.localService && !found.localService))) found = v;
      });
      return found;
    },

    speak: function(text, instead) {
      if (VP_SPEECH.voice === undefined) VP_SPEECH.decide();
      if (VP_SPEECH.voice === undefined) {
        if (instead) VP_SPEECH.waiting.length = 0;
        VP_SPEECH.waiting.push([text, instead]);
        return;
      }
      if (!VP_SPEECH.voice) {
        if (!VP_SPEECH.told) {
          VP_SPEECH.told = true;
          VP.page('sayAside')('Vorlesen geht nicht: dieser Browser hat keine deutsche Stimme. ' +
                              'Das Spiel läuft ohne Sprache weiter.');
        }
        return;
      }
      var held = VP_SPEECH.held;
      if (instead) {
        // An engine may drop a text handed over before a cancel is done
        // (Firefox does): the texts after it wait for the end of the one
        // being spoken, or a moment at most.
        var speaking = VP_SPEECH.speaking;
        if (!held) speechSynthesis.cancel();
        if (held || speaking) {
          VP_SPEECH.held = held = held || {after: speaking, texts: []};
          held.texts = [[text, true]];
          setTimeout(function() { VP_SPEECH.release(speaking); }, 300);
          return;
        }
      } else if (held) {
        held.texts.push([text, false]);
        return;
      }
      VP_SPEECH.hand(text, instead);
    },

    hand: function(text, instead) {
      var u = new SpeechSynthesisUtterance(text);
      u.voice = VP_SPEECH.voice;
      u.lang = VP_SPEECH.voice.lang;
      u.onstart = function() { VP_SPEECH.speaking = u; };
      u.onend = u.onerror = function() {
        if (VP_SPEECH.speaking === u) VP_SPEECH.speaking = null;
        VP_SPEECH.release(u);
      };
      speechSynthesis.speak(u);
      VP.log(VP_SPEECH.spoken, [text, instead]);
    },

    release: function(after) {
      var held = VP_SPEECH.held;
      if (!held || held.after !== after) return;
      VP_SPEECH.held = null;
      held.texts.forEach(function(t) { VP_SPEECH.hand(t[0], t[1]); });
    },

    // The German voice, once the browser has listed its voices: they come
    // some time after the page starts (seconds, where a speech service is
    // started for them), or never.  The first texts wait for them 1.5 s;
    // a voice that comes later is taken for the texts after it.
    decide: function() {
      var s = window.speechSynthesis, found = VP_SPEECH.german();
      if (found || !s) {
        VP_SPEECH.voice = found;
        return;
      }
      if (VP_SPEECH.listening) return;
      VP_SPEECH.listening = true;
      var settle = function(last) {
        var now = VP_SPEECH.german();
        if (VP_SPEECH.voice || (!now && !last)) return;
        VP_SPEECH.voice = now;
        VP_SPEECH.waiting.splice(0).forEach(function(t) { VP_SPEECH.speak(t[0], t[1]); });
      };
      s.addEventListener('voiceschanged', function() { settle(false); });
      setTimeout(function() { settle(true); }, 1500);
    },
  },

  vp_access_modes: function() {
    return (VP_SPEECH.keyboard ? 1 : 0) | (VP_SPEECH.speech ? 2 : 0);
  },

  // With the modes the program has: the page's switches, as it took them.
  vp_say: function(text, instead, modes) {
    text = UTF8ToString(text);
    if (modes & 1) VP_SPEECH.write(text, !!instead);
    if (modes & 2) VP_SPEECH.speak(text, !!instead);
  },
};

mergeInto(LibraryManager.library, LibrarySpeech);
