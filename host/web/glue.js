// The program's calls out to its page: each hands over to the page's object
// (page.js), which owns the canvas, the timers, the speaker and the storage.
mergeInto(LibraryManager.library, {
  // Gives the thread back to the page; the page wakes the program when the
  // delay is over or, while it waits for input, when a key or click comes.
  web_yield: function (delayMs, forInput, filesSettled) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.park(delayMs, forInput !== 0, filesSettled !== 0, wakeUp);
    });
  },
  web_request_draw: function () { Module.page.requestDraw(); },
  web_frame: function (rgba, width, height, aspect, x, y, w, h, pointerShown, border) {
    Module.page.frame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, aspect,
                      x, y, w, h, pointerShown !== 0, border);
  },
  web_sound: function (hz) { Module.page.sound(hz); },
  web_ended: function (code) { Module.page.ended(code); },
});
