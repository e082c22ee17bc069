// The player's side of the page (linked into kelpy-player.js): each call goes to the page object that
// web/page.js hands the player as Module.page.
mergeInto(LibraryManager.library, {
  kelpy_page_sleep__deps: ['$Asyncify'],
  kelpy_page_sleep: function (ms, wakeOnInput) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].sleep(ms, !!wakeOnInput, wakeUp);
    });
  },
  kelpy_page_input: function (values, text, size) {
    var item = Module['page'].nextInput();
    if (!item) return 0;
    HEAP32[values >> 2] = item.x | 0;
    HEAP32[(values >> 2) + 1] = item.y | 0;
    HEAP32[(values >> 2) + 2] = item.buttons | 0;
    stringToUTF8(item.text || '', text, size);
    return item.kind;
  },
  kelpy_page_show: function (rgba, width, height, aspect) {
    Module['page'].show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, aspect);
  },
  kelpy_page_tone: function (hz) {
    Module['page'].tone(hz);
  },
  kelpy_page_title: function (title) {
    Module['page'].title(UTF8ToString(title));
  },
  kelpy_page_cursor: function (shown) {
    Module['page'].cursor(!!shown);
  },
  kelpy_page_now: function () {
    return performance.now();
  },
});
