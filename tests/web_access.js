// The page for a keyboard alone, for assistive technology and on a phone:
// Tab reaches every button and comes back; Chromium's accessibility tree
// names every button, the picture and the editor's room, and the live region
// says each prompt (its Korean marked as such); on a 390 x 844 touch screen
// the frame is on top, a pose is loaded by number through the on-screen keys
// and the text field, a joint is bent by a drag, the pose saved under a typed
// name, and two fingers orbit and zoom.
'use strict';
const {
  RECORD, check, nativeShot, expectCanvas, waitFor, started, serve, launch, openPage, finish, sampleLibrary,
} = require('./web_page.js');

const LOAD_1 = ['Down', 'Down', 'Down', 'Down', 'Enter', '"1"', 'Enter'];

// Every node of Chromium's accessibility tree, ignored ones too (they link
// the others to their parents): role, name, properties.
async function axNodes(page) {
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes.map(n => {
    const props = {};
    for (const p of n.properties || []) props[p.name] = p.value && p.value.value;
    return { ignored: n.ignored, id: n.nodeId, parent: n.parentId, role: n.role && n.role.value, name: (n.name && n.name.value) || '', props };
  });
}

const record = page => page.evaluate(() => Page.record);

async function keyboardAndTree(url, browser) {
  const page = await openPage(browser);
  await page.goto(url);
  await started(page);

  // Tab from the picture visits every button, Shift+Tab comes back.
  const buttons = await page.$$eval('#panel button:not([hidden])', bs => bs.map(b => b.id || b.dataset.name));
  await page.focus('#room');
  const visited = [];
  for (let i = 0; i < 40; ++i) {
    await page.keyboard.press('Tab');
    const at = await page.evaluate(() => document.activeElement.id || document.activeElement.dataset.name || '');
    if (at === 'room') break;
    visited.push(at);
  }
  const missed = buttons.filter(b => !visited.includes(b));
  check(missed.length === 0, 'Tab reaches every button of the panel: ' + visited.join(' ') + (missed.length ? '; missed ' + missed : ''));
  await page.focus('#upload-button');
  await page.keyboard.down('Shift');
  for (let i = 0; i < 40 && await page.evaluate(() => document.activeElement.id !== 'room'); ++i) await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  check(await page.evaluate(() => document.activeElement.id === 'room'), 'Shift+Tab goes back to the picture');

  // The tree: buttons named, the room and the picture with roles and labels.
  let nodes = (await axNodes(page)).filter(n => !n.ignored);
  const unnamed = nodes.filter(n => n.role === 'button' && !n.name.trim());
  check(unnamed.length === 0 && nodes.filter(n => n.role === 'button').length >= 8,
        `every button has a name (${nodes.filter(n => n.role === 'button').length} buttons, ${unnamed.length} unnamed)`);
  check(nodes.some(n => n.role === 'application' && n.name.startsWith('Pose editor')),
        'the editor\'s room is an application with a label');
  const picture = nodes.find(n => n.role === 'image' || n.role === 'img');
  check(picture && picture.name.includes('pose 000 default'), 'the canvas is an image named by the title line: ' + (picture && picture.name));

  // The live region says the prompt, its Korean marked lang=ko.
  await page.focus('#room');
  for (const k of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter']) await page.keyboard.press(k);
  await waitFor(page, () => document.getElementById('say').textContent.includes('pose number'));
  nodes = await axNodes(page);
  const byId = new Map(nodes.map(n => [n.id, n]));
  const inLive = n => { for (; n; n = byId.get(n.parent)) if (n.props.live === 'polite') return n; return null; };
  const said = nodes.filter(n => !n.ignored && n.role === 'StaticText' && inLive(n)).map(n => n.name).join(' ');
  check(said.includes('동작 번호는?') && said.includes('pose number?'), 'the live region in the tree says the prompt: ' + said);
  check(await page.$eval('#say span[lang=ko]', e => e.textContent) === '동작 번호는?', 'the prompt\'s Korean is marked lang=ko');
  check(await page.$$eval('#lines span[lang=ko]', s => s.length) > 0, 'so is the Korean in the panel');
  await page.keyboard.type('1');
  await page.keyboard.press('Enter');
  await expectCanvas(page, nativeShot(LOAD_1), 'pose 1 loaded from the keyboard');
  check(page.console.length === 0, 'no warning on the console: ' + page.console.join(' | '));
  await page.close();
}

// Touches through the DevTools protocol, as a touch screen sends them.
const touch = (cdp, type, points) =>
  cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
async function stroke(cdp, from, to, steps = 8) {
  const at = t => from.map(([x, y], i) => [x + (to[i][0] - x) * t, y + (to[i][1] - y) * t]);
  await touch(cdp, 'touchStart', from);
  for (let s = 1; s <= steps; ++s) await touch(cdp, 'touchMove', at(s / steps));
  await touch(cdp, 'touchEnd', []);
}

async function phone(url, browser) {
  const page = await openPage(browser, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.goto(url);
  await started(page);
  const cdp = await page.createCDPSession();
  await page.screenshot({ path: require('path').join(require('./web_page.js').work, 'phone.png') });

  // The frame on top and whole, the keys and the field under it, nothing wider than the screen.
  const box = await page.evaluate(() => {
    const r = id => document.getElementById(id).getBoundingClientRect().toJSON();
    return { room: r('room'), screen: r('screen'), touch: r('touch'), wide: document.documentElement.scrollWidth };
  });
  check(box.room.top === 0 && box.room.width === 390 && box.screen.height >= 280 && box.screen.bottom <= box.touch.top + 1 &&
        box.touch.bottom <= 844 && box.wide <= 390,
        `390 x 844: the frame on top (${Math.round(box.screen.width)} x ${Math.round(box.screen.height)}), ` +
        `the keys under it down to ${Math.round(box.touch.bottom)}, ${box.wide} wide`);

  // The list of keys and gestures without an F1 key.
  await page.tap('#help-button');
  await waitFor(page, () => document.getElementById('lines').innerText.includes('pinch to zoom'));
  await page.tap('#help-button');
  await waitFor(page, () => !document.getElementById('lines').innerText.includes('pinch to zoom'));
  check(true, 'a button lists every key and gesture, as F1 does');
  await page.evaluate(() => scrollTo(0, 0));

  // A pose loaded by number: on-screen keys, then the text field, which takes the focus at the prompt.
  for (let i = 0; i < 4; ++i) await page.tap('#keys button[data-key="ArrowDown"]');
  await page.tap('#keys button[data-key="Enter"]');
  await waitFor(page, () => document.activeElement === document.getElementById('typed'));
  check((await page.$eval('#typed-label', e => e.textContent)).includes('pose number'), 'at the prompt the text field has the focus and says the prompt');
  await page.keyboard.sendCharacter('1');
  await page.tap('#keys button[data-key="Enter"]');
  await expectCanvas(page, nativeShot(LOAD_1), 'pose 1 loaded through the on-screen keys and the text field');
  check(await page.evaluate(() => document.activeElement !== document.getElementById('typed')),
        'the answered prompt gives the focus back, so the phone\'s keyboard goes away');

  // A joint bent by a drag: a tap on the body picks its joint, a drag sideways turns it.
  const on = await page.evaluate(() => {
    const d = Page.frame.getContext('2d').getImageData(0, 0, 320, 200).data, bg = d.slice(0, 3);
    const r = document.getElementById('screen').getBoundingClientRect();
    for (let y = 60; y < 150; ++y) {
      const o = 4 * (y * 320 + 90);
      if (d[o] !== bg[0] || d[o + 1] !== bg[1] || d[o + 2] !== bg[2])
        return [r.left + 90.5 * r.width / 320, r.top + (y + 6.5) * r.height / 200];
    }
    return null;
  });
  await stroke(cdp, [on], [on], 1);
  await waitFor(page, () => Page.record.entry_is_joint);
  const joint = (await record(page)).entry_english;
  await stroke(cdp, [on], [[on[0] + 60, on[1]]]);
  await waitFor(page, () => Page.record.joint_counter !== 0);
  let r = await record(page);
  check(r.joint_counter > 20 && !r.dragging && r.unsaved_turns,
        `a tap picks ${joint} and a drag turns it by ${r.joint_counter}, and the drag is over`);

  // A drag the browser cancels ends without turning anything.
  await touch(cdp, 'touchStart', [on]);
  await touch(cdp, 'touchMove', [[on[0] + 20, on[1]]]);
  await touch(cdp, 'touchMove', [[on[0] + 30, on[1]]]);
  await waitFor(page, () => Page.record.dragging);
  await touch(cdp, 'touchCancel', []);
  await waitFor(page, () => !Page.record.dragging);
  await new Promise(resolve => setTimeout(resolve, 300));
  check((await record(page)).joint_counter === r.joint_counter, 'a cancelled touch ends its drag and turns nothing');

  // Saved under a name typed in the text field.
  const size = await page.evaluate(() => FS.stat('/work/POSE_NEW.DAT').size);
  await page.tap('#keys button[data-key="Home"]');
  for (let i = 0; i < 5; ++i) await page.tap('#keys button[data-key="ArrowDown"]');
  await page.tap('#keys button[data-key="Enter"]');
  await waitFor(page, () => document.activeElement === document.getElementById('typed'));
  await page.type('#typed', 'phone');
  await page.keyboard.press('Enter');
  await waitFor(page, n => FS.stat('/work/POSE_NEW.DAT').size === n, size + RECORD);
  const name = await page.evaluate(n => String.fromCharCode(...FS.readFile('/work/POSE_NEW.DAT').subarray(n, n + 5)), size);
  check(name === 'phone', 'the pose is saved under the name typed in the text field: ' + name);

  // Two fingers: spread apart they zoom, moved together they orbit; the page itself neither zooms nor scrolls.
  r = await record(page);
  const c = [on[0] - 30, 150];
  await stroke(cdp, [[c[0] - 20, c[1]], [c[0] + 20, c[1]]], [[c[0] - 70, c[1]], [c[0] + 70, c[1]]]);
  await waitFor(page, z => Page.record.zoom !== z, r.zoom);
  const zoomed = await record(page);
  await stroke(cdp, [[c[0] - 30, c[1]], [c[0] + 30, c[1]]], [[c[0] + 30, c[1]], [c[0] + 90, c[1]]]);
  await waitFor(page, a => Page.record.azimuth !== a && Page.record.mode === 'menu', zoomed.azimuth);
  const orbited = await record(page);
  const still = await page.evaluate(() => [visualViewport.scale, scrollX, scrollY]);
  check(zoomed.zoom > r.zoom && orbited.azimuth !== r.azimuth && still.join() === '1,0,0',
        `a pinch zooms (${r.zoom} to ${zoomed.zoom}), a two-finger drag orbits (azimuth ${r.azimuth} to ${orbited.azimuth}), ` +
        `the page stays (${still})`);
  await page.screenshot({ path: require('path').join(require('./web_page.js').work, 'phone-end.png') });
  check(page.console.length === 0, 'no warning on the console on the phone: ' + page.console.join(' | '));
  await page.close();
}

finish(async () => {
  const server = await serve();
  const browser = await launch();
  try {
    await keyboardAndTree(server.url, browser);
    await phone(server.url, browser);
  } finally {
    await browser.close();
    server.close();
  }
});
