// What the browser tests may look at on the game's page (window.vpTest):
// the picture as palette indexes, the sounds and keys handed on, the
// state of audio and storage.  Read-only, and bounded.

var LibraryTestHooks = {
  $VP_TEST__deps: ['$VP_PALETTE'],
  $VP_TEST: {
    meter: null,

    testHooks: function() {
      var index = {};
      VP_PALETTE.forEach(function(rgb, i) { index[rgb] = i.toString(16); });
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
        sounds: function() { return VP_SOUND.sounds.slice(); },
        // The start and end of each sound scheduled on the audio clock, and
        // its start on the program's clock (micros), in the order of
        // sounds(); null while the audio is not yet open.
        scheduled: function() { return VP_SOUND.scheduled.slice(); },
        // The loudest sample of what reaches the speakers just now, and
        // whether a melody is still scheduled to play.
        loudness: function() {
          if (!VP_SOUND.master) return {peak: 0, playing: false};
          if (!VP_TEST.meter) {
            VP_TEST.meter = VP_SOUND.audio.createAnalyser();
            VP_TEST.meter.fftSize = 2048;
            VP_SOUND.master.connect(VP_TEST.meter);
          }
          var data = new Float32Array(VP_TEST.meter.fftSize);
          VP_TEST.meter.getFloatTimeDomainData(data);
          var peak = 0;
          for (var i = 0; i < data.length; ++i) peak = Math.max(peak, Math.abs(data[i]));
          return {peak: peak, playing: VP_SOUND.musicEnd > VP_SOUND.audio.currentTime};
        },
        keys: function() { return VP.keys.slice(); },
        // When each picture was shown (performance.now()), the last ones.
        presentTimes: function() { return VP.presentTimes.slice(); },
        // What was handed to the speech synthesis and to the live region,
        // each [text, instead], and the keyboard mode's places.
        spoken: function() { return VP_SPEECH.spoken.slice(); },
        written: function() { return VP_SPEECH.written.slice(); },
        places: function() { return {count: VP_INPUT.places.count, index: VP_INPUT.places.index}; },
        info: function() {
          return {ended: VP.ended, exitCode: VP.exitCode, storage: VP_STORAGE.storage, presents: VP.presents,
                  firstPresentMillis: VP.firstPresentMillis, audio: VP_SOUND.audio ? VP_SOUND.audio.state : 'none',
                  level: VP_SOUND.master ? VP_SOUND.master.gain.value : VP_SOUND.level};
        },
      });
    },
  },
};

mergeInto(LibraryManager.library, LibraryTestHooks);
