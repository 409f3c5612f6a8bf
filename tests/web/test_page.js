// The browser tests' side of the page (tests/web/browser_tests.sh copies it beside index.html).
// One profile goes through three addresses in turn and reports each to the test server:
//   ?frames=240   level 1 after 240 fixed frames, compared with the desktop's frame (native.png)
//   ?autoplay=10  automated play of ten levels through touches posted on the canvas
//   ?check=1      a reload: the record the automated play left must come back from IndexedDB,
//                 and its level, beyond the first subscene, comes up (its pack fetched, the
//                 first two fetches of it failing as a connection that drops does)
//   ?noidb=1      a page without IndexedDB: it plays on in memory and says so
//   ?check=2      the record in IndexedDB is still the one automated play left
(() => {
  const params = new URLSearchParams(location.search);
  if (params.has('noidb')) Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});
  if (params.get('check') == '1') {
    const fetchAsBefore = window.fetch;
    let refused = 0;
    window.fetch = (resource, init) => /LevelSubscene_2\.pack$/.test(String(resource)) && refused++ < 2
      ? Promise.reject(new TypeError('connection lost (the test page)')) : fetchAsBefore(resource, init);
  }
  const report = (phase, extra) =>
    fetch('/report', {method: 'POST', body: JSON.stringify(Object.assign({phase: phase, lines: window.qvLines}, extra || {}))});
  window.addEventListener('error', (e) => window.qvLines.push('page error: ' + e.message));
  const when = (test, then) => {
    const poll = setInterval(() => {
      if (!test()) return;
      clearInterval(poll);
      then();
    }, 100);
  };
  const line = (pattern) => () => window.qvLines.some((l) => pattern.test(l));
  // What the page downloaded: the game's files at the start, and the level packs after.
  const downloads = () => {
    const entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
    const game = entries.filter((e) => !/\/(report|shot)\b|test_page\.js|native\.png/.test(e.name));
    const isPack = (e) => /\/levels\/[^/]+\.pack$/.test(e.name);
    const bytes = (list) => list.reduce((sum, e) => sum + (e.encodedBodySize || 0), 0);
    return {initialBytes: bytes(game.filter((e) => !isPack(e))), packBytes: bytes(game.filter(isPack)),
            packs: game.filter(isPack).map((e) => e.name.replace(/.*\//, ''))};
  };
  const idle = () => typeof Module !== 'undefined' && !Module.qvSyncing;

  // Pixels that differ from the desktop's frame, and how many of them lie outside every text box
  // the page printed (stb_truetype's glyphs are allowed to differ from FreeType's there).
  const compare = () => new Promise((resolve) => {
    const canvas = document.getElementById('canvas');
    const page = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const boxes = window.qvLines.filter((l) => l.startsWith('text box: ')).map((l) => l.slice(10).split(' ').map(Number));
    const image = new Image();
    image.onerror = () => resolve({error: 'native.png could not be loaded'});
    image.onload = () => {
      if (image.width != canvas.width || image.height != canvas.height)
        return resolve({error: 'native.png is ' + image.width + 'x' + image.height});
      const scratch = document.createElement('canvas');
      scratch.width = image.width, scratch.height = image.height;
      const context = scratch.getContext('2d');
      context.drawImage(image, 0, 0);
      const native = context.getImageData(0, 0, image.width, image.height).data;
      let differ = 0, outside = 0, first = null;
      for (let y = 0; y < canvas.height; ++y)
        for (let x = 0; x < canvas.width; ++x) {
          const i = 4 * (y * canvas.width + x);
          if (page[i] == native[i] && page[i + 1] == native[i + 1] && page[i + 2] == native[i + 2]) continue;
          ++differ;
          const inText = boxes.some(([bx, by, bw, bh]) => x >= bx - 2 && x < bx + bw + 2 && y >= by - 2 && y < by + bh + 2);
          if (!inText && ++outside == 1) first = [x, y];
        }
      resolve({differ: differ, outside: outside, firstOutside: first, boxes: boxes.length});
    };
    image.src = 'native.png';
  });

  if (params.has('frames')) {
    when(line(/^frames: done/), async () => {
      const result = await compare();
      await report('shot', result);
      document.getElementById('canvas').toBlob(async (png) => {
        await fetch('/shot?name=page_level1', {method: 'POST', body: png});
        location.href = 'index.html?autoplay=10';
      });
    });
  } else if (params.has('autoplay')) {
    when(() => line(/^autoplay: done/)() && idle(), async () => {
      await report('autoplay', downloads());
      location.href = 'index.html?check=1';
    });
  } else if (params.has('check')) {
    const first = params.get('check') == '1';
    // The reload also waits for its level to come up (reported at most a minute later).
    const started = Date.now();
    const up = () => line(/^level in play: /)() || Date.now() - started > 60000;
    when(() => line(/^record: level/)() && (!first || up()), async () => {
      await report(first ? 'reload' : 'kept', downloads());
      if (first) location.href = 'index.html?noidb=1';
      else await report('done');
    });
  } else if (params.has('noidb')) {
    const notice = () => (document.getElementById('notice') || {}).textContent || '';
    // A second of play after the start, so that the record has been written at least once.
    when(line(/^record: level/), () => setTimeout(async () => {
      await report('memory', {notice: notice()});
      location.href = 'index.html?check=2';
    }, 1000));
  }
})();
