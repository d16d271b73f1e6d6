#include "gallery_assets.h"

namespace albryn::webgen {

namespace {

QStringList Lines(const char* text) { return QString::fromUtf8(text).trimmed().split(u'\n'); }

// Two columns on a 360 px phone, as many as fit on wider screens; nothing is wider than the
// screen from 320 px up. Buttons and links are at least 44 x 44 px to be touched.
const char* kStylesheet = R"CSS(*,*::before,*::after{box-sizing:border-box}
html{color-scheme:light dark;-webkit-text-size-adjust:100%}
body{margin:0;font-family:system-ui,sans-serif;line-height:1.4;background-color:Canvas;color:CanvasText;background-attachment:fixed;overflow-wrap:anywhere}
header,footer{padding:16px;text-align:center}
h1{margin:0;font-size:1.75rem}
a{color:inherit}
a:focus-visible,button:focus-visible{outline:3px solid Highlight;outline-offset:2px}
.grid{list-style:none;margin:0;padding:8px;display:grid;gap:8px;grid-template-columns:repeat(auto-fill,minmax(140px,1fr));align-items:start}
.grid li{min-width:0}
.tile{display:flex;flex-direction:column;align-items:center;gap:4px;padding:6px;border-radius:6px;text-decoration:none;min-height:44px}
.tile img{display:block;max-width:100%;height:auto}
.tile span{text-align:center;font-size:.9rem}
.picture-text{margin:8px;padding:8px;border-radius:6px;text-align:center}
.picture{margin:0;text-align:center}
.picture img{display:block;margin:0 auto;max-width:100%;height:auto}
nav ul{list-style:none;margin:0;padding:8px;display:flex;flex-wrap:wrap;justify-content:center;gap:8px}
nav a{display:inline-block;min-width:44px;min-height:44px;padding:10px 16px}
audio{max-width:100%}
.viewing{overflow:hidden}
.viewer{position:fixed;inset:0;z-index:10;display:flex;align-items:center;justify-content:center;background:#000;color:#fff;touch-action:pan-y pinch-zoom}
.viewer[hidden]{display:none}
.viewer figure{margin:0;display:flex;flex-direction:column;align-items:center;max-width:100%}
.viewer img{display:block;width:auto;height:auto;max-width:100vw;max-height:calc(100vh - 5rem);object-fit:contain}
.viewer figcaption{padding:8px 64px;text-align:center}
.viewer button{position:absolute;width:48px;height:48px;border:0;border-radius:24px;background:rgba(0,0,0,.6);color:#fff;font:28px/1 system-ui,sans-serif;cursor:pointer}
.viewer button:disabled{opacity:.35;cursor:default}
.viewer .prev{left:8px;top:calc(50% - 24px)}
.viewer .next{right:8px;top:calc(50% - 24px)}
.viewer .close{right:8px;top:8px}
)CSS";

// The viewer. Links lead to each picture's page, so everything works without it; with it,
// opening a thumbnail shows the picture over the page, the address names the picture
// ("#N", so that a shared address opens it), the arrow keys, swipes and the buttons move, and
// Esc, the close button and the browser's back button close it and give the focus back.
const char* kScript = R"JS('use strict';
(function () {
  var items = Array.prototype.slice.call(document.querySelectorAll('a[data-n]'));
  var box = document.getElementById('viewer');
  if (!items.length || !box) return;
  var img = box.querySelector('img');
  var caption = box.querySelector('figcaption');
  var prev = box.querySelector('.prev'), next = box.querySelector('.next'), close = box.querySelector('.close');
  var ahead = new Image();
  var current = -1, opener = null, startX = 0, startY = 0;

  function fromHash() {
    var m = /^#(\d+)$/.exec(location.hash);
    if (m) for (var i = 0; i < items.length; i++) if (items[i].dataset.n === m[1]) return i;
    return -1;
  }
  function load(target, a) {
    target.sizes = '100vw';
    target.srcset = a.dataset.srcset;
    target.src = a.dataset.src;
  }
  function ours() { return !!(history.state && history.state.albrynViewer); }
  function show(i, push) {
    var a = items[i];
    if (current < 0) {
      opener = a;
      box.hidden = false;
      document.body.classList.add('viewing');
    }
    current = i;
    img.removeAttribute('srcset');
    img.width = +a.dataset.w;
    img.height = +a.dataset.h;
    img.alt = a.querySelector('img').alt;
    load(img, a);
    caption.textContent = img.alt;
    prev.disabled = i === 0;
    next.disabled = i === items.length - 1;
    if (i + 1 < items.length) load(ahead, items[i + 1]);
    var hash = '#' + a.dataset.n;
    if (push && !ours()) history.pushState({albrynViewer: true}, '', hash);
    else history.replaceState(history.state, '', hash);
    if (!box.contains(document.activeElement) || document.activeElement.disabled) close.focus();
  }
  function hide() {
    if (current < 0) return;
    current = -1;
    box.hidden = true;
    document.body.classList.remove('viewing');
    img.removeAttribute('srcset');
    img.removeAttribute('src');
    if (opener) opener.focus();
    opener = null;
  }
  function shut() {
    if (ours()) { history.back(); return; }
    history.replaceState(null, '', location.pathname + location.search);
    hide();
  }
  function move(step) {
    var i = current + step;
    if (current >= 0 && i >= 0 && i < items.length) show(i, false);
  }
  function trapTab(e) {
    var stops = [prev, next, close].filter(function (b) { return !b.disabled; });
    var at = stops.indexOf(document.activeElement);
    var to = e.shiftKey ? (at <= 0 ? stops.length - 1 : at - 1) : (at + 1) % stops.length;
    stops[to].focus();
    e.preventDefault();
  }

  items.forEach(function (a, i) {
    a.addEventListener('click', function (e) {
      if (e.button || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey) return;
      e.preventDefault();
      show(i, true);
    });
  });
  prev.addEventListener('click', function () { move(-1); });
  next.addEventListener('click', function () { move(1); });
  close.addEventListener('click', shut);
  document.addEventListener('keydown', function (e) {
    if (current < 0) return;
    if (e.key === 'Escape') { e.preventDefault(); shut(); }
    else if (e.key === 'ArrowLeft') { e.preventDefault(); move(-1); }
    else if (e.key === 'ArrowRight') { e.preventDefault(); move(1); }
    else if (e.key === 'Tab') trapTab(e);
  });
  box.addEventListener('touchstart', function (e) {
    startX = e.changedTouches[0].clientX;
    startY = e.changedTouches[0].clientY;
  }, {passive: true});
  box.addEventListener('touchend', function (e) {
    var dx = e.changedTouches[0].clientX - startX, dy = e.changedTouches[0].clientY - startY;
    if (Math.abs(dx) > 50 && Math.abs(dx) > Math.abs(dy)) move(dx < 0 ? 1 : -1);
  });
  window.addEventListener('popstate', function () {
    var i = fromHash();
    if (i < 0) hide(); else show(i, false);
  });
  var shared = fromHash();
  if (shared >= 0) show(shared, false);
})();
)JS";

}  // namespace

QStringList GalleryStylesheet() { return Lines(kStylesheet); }

QStringList GalleryScript() { return Lines(kScript); }

}  // namespace albryn::webgen
