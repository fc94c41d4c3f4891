// The page as a site owner puts it up: the folder unpacked from the release
// tarball, in a folder of the site rather than at its root, served by a plain
// static server on a loopback port and opened by its folder's address in
// headless Chromium, runs to the DECRYPT DONE panel and ends with status 0,
// asking nothing of another site. The screenshot shows the DONE panel.
// Usage: node unpacked_page.mjs SITE_DIRECTORY PAGE_FOLDER SCREENSHOT
import assert from 'node:assert/strict';

import {
  guard, launchChromium, programEnded, screenShows, serve,
} from '../../testing/browser.mjs';

const [site, folder, screenshot] = process.argv.slice(2);
const server = await serve(site);
const chromium = await launchChromium();
try {
  const page = await chromium.browser.newPage();
  const problems = await guard(page, server.origin);
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(`${server.origin}/${folder}/?rain=10&panel=11&lock=14&chance=1&code=ORCA&speed=max`);
  await screenShows(page, 'ORBITAL RELAY CONTROL ARRAY');
  await page.keyboard.press('Enter');
  await screenShows(page, 'DECRYPT DONE');
  await page.screenshot({ path: screenshot });
  await page.keyboard.press('Enter');
  await programEnded(page);
  assert.equal(await page.evaluate(() => window.decryptPage.exitStatus), 0);
  assert.deepEqual(problems, []);
  console.log(`the page from ${folder}/: target panel, rain, DECRYPT DONE panel, closing key: as expected`);
} finally {
  await chromium.close();
  server.stop();
}
