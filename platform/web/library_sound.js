// The page's sound for the web backend: the square waves the core hands
// over, scheduled on the audio clock of Web Audio, and the page's mute and
// volume over them.

var LibrarySound = {
  $VP_SOUND: {
    audio: null,
    musicGain: null,
    master: null,
    level: 1,   // the page's mute and volume, over melodies and tones alike
    musicEnd: 0,
    musicProgramEnd: -1,
    anchor: null,
    opening: null,
    tone: null,
    quiet: false,
    quietTimer: 0,
    sounds: [],
    scheduled: [],  // each handed sound's start and end on the audio clock

    // Browsers let a page sound only after a key or a click: the first one
    // opens the audio.  Until then the game runs silent, its time kept by
    // the program's clock as on a machine without a sound device.
    gesture: function() {
      if (!VP_SOUND.audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        try {
          VP_SOUND.audio = new Context();
        } catch (err) {
          return;
        }
        VP_SOUND.master = VP_SOUND.audio.createGain();
        VP_SOUND.master.gain.value = VP_SOUND.level;
        VP_SOUND.master.connect(VP_SOUND.audio.destination);
        VP_SOUND.musicGain = VP_SOUND.audio.createGain();
        VP_SOUND.musicGain.connect(VP_SOUND.master);
      }
      if (VP_SOUND.audio.state === 'suspended' && !VP_SOUND.quiet) {
        // A context opened by this gesture starts running a moment later:
        // sounds handed over meanwhile wait for it.  One that has not
        // started within a second is not going to (no audio device).
        var opening = VP_SOUND.opening = {};
        var done = function() { if (VP_SOUND.opening === opening) VP_SOUND.opening = null; };
        VP_SOUND.audio.resume().then(done, done);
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
      VP.log(VP_SOUND.sounds, [frequency, micros, tone]);
      VP.log(VP_SOUND.scheduled, null);
      var ctx = VP_SOUND.audio;
      if (!ctx || ctx.state === 'closed') return;
      if (ctx.state === 'suspended') {
        if (!VP_SOUND.quiet && !VP_SOUND.opening) return;  // not yet allowed to sound
        VP_SOUND.quiet = false;
        ctx.resume();
      }
      var seconds = micros / 1e6;
      // Now on the audio clock, a little ahead so that nothing falls in the
      // past; one reading for every sound handed over together, so that
      // their distances are exactly the program's.
      if (VP_SOUND.anchor === null) {
        VP_SOUND.anchor = ctx.currentTime + 0.01;
        Promise.resolve().then(function() { VP_SOUND.anchor = null; });
      }
      var now = VP_SOUND.anchor;
      var due = Math.max(now, now + delayMicros / 1e6);
      var audible = frequency >= 20 && frequency < ctx.sampleRate / 2;
      var start, end;
      if (tone) {
        start = due;
        end = start + seconds;
        if (VP_SOUND.tone) {
          try { VP_SOUND.tone.stop(start); } catch (err) {}
        }
        VP_SOUND.musicGain.gain.cancelScheduledValues(start);
        VP_SOUND.musicGain.gain.setValueAtTime(0, start);
        VP_SOUND.musicGain.gain.setValueAtTime(1, end);
        VP_SOUND.tone = audible ? VP_SOUND.oscillator(frequency, VP_SOUND.master, start, end) : null;
      } else {
        // Music that follows on the program's clock the music before it
        // follows it on the audio clock too, even when the program handed it
        // over a little late (it woke late from waiting for that music): the
        // note then sounds shortened, the melody keeps its beat.  Otherwise
        // it starts where the program's clock puts it, and never before the
        // music still playing ends.
        var follows = startMicros === VP_SOUND.musicProgramEnd && VP_SOUND.musicEnd > ctx.currentTime - 0.1;
        start = follows || (VP_SOUND.musicEnd > ctx.currentTime && due < VP_SOUND.musicEnd + 0.005) ? VP_SOUND.musicEnd : due;
        VP_SOUND.musicProgramEnd = startMicros + micros;
        end = start + seconds;
        VP_SOUND.musicEnd = end;
        if (audible) VP_SOUND.oscillator(frequency, VP_SOUND.musicGain, start, end);
      }
      VP_SOUND.quietLater(end);
      VP_SOUND.scheduled[VP_SOUND.scheduled.length - 1] = [start, end, startMicros];
    },

    // Mute and volume take effect at once, also on notes already playing.
    setLevel: function(level) {
      VP_SOUND.level = level;
      if (VP_SOUND.master) {
        VP_SOUND.master.gain.cancelScheduledValues(0);
        VP_SOUND.master.gain.setValueAtTime(level, VP_SOUND.audio.currentTime);
        VP_SOUND.master.gain.value = level;
      }
    },

    oscillator: function(frequency, to, start, end) {
      var ctx = VP_SOUND.audio;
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
      clearTimeout(VP_SOUND.quietTimer);
      var ms = (end - VP_SOUND.audio.currentTime) * 1000 + 2000;
      VP_SOUND.quietTimer = setTimeout(function() {
        if (VP_SOUND.audio.state === 'running') {
          VP_SOUND.quiet = true;
          VP_SOUND.audio.suspend();
        }
      }, ms);
    },
  },

  vp_play_sound: function(frequency, startMicros, delayMicros, micros, tone) {
    VP_SOUND.playSound(frequency, startMicros, delayMicros, micros, tone);
  },
};

autoAddDeps(LibrarySound, '$VP_SOUND');
mergeInto(LibraryManager.library, LibrarySound);
