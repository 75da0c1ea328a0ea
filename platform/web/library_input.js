// The page's keys and pointer for the web backend: each browser event
// becomes a record of the queue that library_ploxter.js keeps, named as
// the key table names keys (library_keys.js) or mapped onto a pixel of
// the picture.

var LibraryInput = {
  $VP_INPUT__deps: ['$VP_KEYS', '$VP_SPEECH'],
  $VP_INPUT: {
    // The keyboard mode's places as the game last told them (and as a Tab
    // handed on since will leave them).
    places: {count: 0, index: -1},
    // The direction of the Tab the browser is moving the focus by (0:
    // none), and whether one took it out of the page to the browser's own
    // controls: the picture, given the focus so, begins at its first or
    // last place.
    tabbing: 0,
    outByTab: false,
    mouseBits: 0,
    contacts: {},
    contactCount: 0,
    bits: 0,

    attach: function() {
      // Before any handler of the page's: a key that is no Tab moves no
      // focus by Tab (Escape on the bar gives it back to the picture).
      window.addEventListener('keydown', function() { VP_INPUT.tabbing = 0; }, true);
      window.addEventListener('keydown', VP_INPUT.onKeyDown);
      VP.canvas.addEventListener('focus', VP_INPUT.onFocus);
      document.addEventListener('focusin', function(e) {
        if (e.target === VP.canvas) return;
        VP_INPUT.tabbing = 0;
        VP_INPUT.outByTab = false;
      });
      window.addEventListener('blur', function() { VP_INPUT.outByTab = VP_INPUT.tabbing > 0; });
      ['pointerdown', 'pointerup', 'pointermove', 'pointercancel'].forEach(function(type) {
        document.addEventListener(type, VP_INPUT.onPointer, {passive: false});
      });
      document.addEventListener('contextmenu', function(e) {
        if (!VP.ended) e.preventDefault();
      });
      var typing = document.getElementById('typing');
      if (typing) VP_INPUT.attachTyping(typing);
    },

    // A named key's place in the key table, 1-based; 0 if it has none.
    named: function(key) {
      return VP_KEYS.named.indexOf(key) + 1;
    },

    onKeyDown: function(e) {
      if (VP.ended) return;
      // The page's own controls take keys while they have the focus, and
      // Tab moves between them: the game has no use for it, but in keyboard
      // mode, where it goes from place to place of the picture until it
      // leaves past the last (or, with Shift, the first) for the controls.
      // A Tab from a control is noted: it may bring the focus back.
      var t = e.target;
      var plainTab = e.key === 'Tab' && !e.altKey && !e.ctrlKey && !e.metaKey;
      if (t && t !== VP.canvas && t.id !== 'typing' && t.closest && t.closest('.outside')) {
        if (plainTab) VP_INPUT.noteTab(e.shiftKey);
        return;
      }
      if (e.key === 'Tab') {
        if (VP_SPEECH.keyboard && plainTab) VP_INPUT.tab(e);
        return;
      }
      VP_SOUND.gesture();
      // The on-screen keyboard types through input events (attachTyping).
      if (e.isComposing || e.keyCode === 229 || e.key === 'Unidentified' || e.key === 'Process') return;
      var altGraph = e.getModifierState && e.getModifierState('AltGraph');
      if (e.altKey && !altGraph && e.key === 'Enter') {
        e.preventDefault();
        if (!e.repeat) VP.page('toggleFullscreen')();
        return;
      }
      if ((e.ctrlKey || e.metaKey) && !altGraph) return;  // the browser's own shortcuts
      var named = VP_INPUT.named(e.key);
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

    // The game moves as the core will (platform/core/access.cpp): the
    // browser moves the focus on only where the game lets Tab go.
    // Shift+Tab before the first place goes round to the page's last
    // control: nothing comes before the picture but the browser's own.
    tab: function(e) {
      var p = VP_INPUT.places, back = e.shiftKey;
      var leaving = p.count === 0 || p.index === (back ? 0 : p.count - 1);
      p.index = leaving ? -1 : p.index < 0 ? (back ? p.count - 1 : 0) : p.index + (back ? -1 : 1);
      VP.push([VP.KEY, VP_INPUT.named('Tab'), 0, back ? 1 : 0]);
      var last = leaving && back && VP_INPUT.lastControl();
      if (!leaving || last) e.preventDefault();
      if (last) last.focus();
      else if (leaving) VP_INPUT.noteTab(back);
    },

    noteTab: function(back) {
      VP_INPUT.tabbing = back ? -1 : 1;
    },

    // The focus came to the picture: by Tab from the page's controls (or
    // from the browser's after a Tab left the page) on its first place, by
    // Shift+Tab on its last; by a click, Escape or the page's start on none.
    onFocus: function(e) {
      var way = VP_INPUT.tabbing || (VP_INPUT.outByTab && !e.relatedTarget ? 1 : 0);
      VP_INPUT.tabbing = 0;
      VP_INPUT.outByTab = false;
      var p = VP_INPUT.places;
      if (!way || !VP_SPEECH.keyboard || p.count === 0) return;
      p.index = way < 0 ? p.count - 1 : 0;
      VP.push([VP.ENTER, way < 0 ? 1 : 0, 0, 0]);
    },

    // The last control of the page that Tab reaches, if one is shown.
    lastControl: function() {
      var all = document.querySelectorAll('button, input, select, textarea, a[href], [tabindex]');
      for (var i = all.length - 1; i >= 0; i--) {
        var c = all[i];
        if (c !== VP.canvas && c.tabIndex >= 0 && !c.disabled && c.getClientRects().length) return c;
      }
      return null;
    },

    // A hidden text input that the on-screen keyboard of a touch device
    // types into.  It always holds one character, so that the keyboard's
    // Backspace has something to delete and reports it.
    attachTyping: function(input) {
      var keep = '\u00a0';
      input.value = keep;
      input.addEventListener('input', function(e) {
        if (!VP.ended) {
          VP_SOUND.gesture();
          var type = e.inputType || '';
          if (type.indexOf('delete') === 0) {
            VP.push([VP.KEY, VP_INPUT.named('Backspace'), 0, 0]);
          } else if (type === 'insertLineBreak' || type === 'insertParagraph') {
            VP.push([VP.KEY, VP_INPUT.named('Enter'), 0, 0]);
          } else {
            var text = e.data != null ? e.data : input.value.replace(keep, '');
            Array.from(text).forEach(function(ch) {
              if (ch === '\n') VP.push([VP.KEY, VP_INPUT.named('Enter'), 0, 0]);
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
        VP_SOUND.gesture();
        // A press on the picture gives the keys back to the game.
        var focused = document.activeElement;
        VP_INPUT.tabbing = 0;
        VP_INPUT.outByTab = false;
        if (focused !== VP.canvas && !(focused && focused.id === 'typing')) VP.canvas.focus({preventScroll: true});
        try { e.target.setPointerCapture(e.pointerId); } catch (err) {}
      }
      var p = VP_INPUT.toScreen(e);
      if (e.pointerType === 'mouse') {
        // Buttons pressed together arrive as moves with changed buttons.
        var bit = e.button === 0 ? 1 : e.button === 2 ? 2 : 0;
        var bits = ((e.buttons & 1) ? 1 : 0) | ((e.buttons & 2) ? 2 : 0);
        if (type === 'pointerdown') bits |= bit;
        if (type === 'pointerup') bits &= ~bit;
        if (type === 'pointercancel') bits = 0;
        VP_INPUT.mouseBits = bits;
      } else {
        // Touch and pen count as the left button while any contact is down.
        var id = e.pointerId;
        if (type === 'pointerdown' && !VP_INPUT.contacts[id]) { VP_INPUT.contacts[id] = true; VP_INPUT.contactCount++; }
        if ((type === 'pointerup' || type === 'pointercancel') && VP_INPUT.contacts[id]) {
          delete VP_INPUT.contacts[id];
          VP_INPUT.contactCount--;
        }
      }
      var all = VP_INPUT.mouseBits | (VP_INPUT.contactCount > 0 ? 1 : 0);
      if (all !== VP_INPUT.bits) {
        VP_INPUT.bits = all;
        VP.push([VP.BUTTONS, all, p[0], p[1]]);
      } else {
        VP.push([VP.MOVE, p[0], p[1], 0]);
      }
      if (type !== 'pointermove') e.preventDefault();
    },
  },
};

LibraryInput.vp_places = function(count, index) {
  VP_INPUT.places = {count: count, index: index};
};

mergeInto(LibraryManager.library, LibraryInput);
