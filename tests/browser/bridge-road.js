// A real browser on the web bridge: Debian's chromium, headless, opens kv-devserver's bridge page over
// HTTPS, signs the running client in with command 14, creates a meeting with command 4 and waits for
// notice 6 with "meetingStatus" 1; then a page served from another origin tries the same port and must
// be refused. Exits 0 when all of it held; prints what it saw either way.
//
// Environment: KV_BASE_URL (the devserver), KV_SERVER_CERT (its server.pem, trusted by its key's SPKI
// hash), KV_BRIDGE_PORT (default 10081), KV_CHROMIUM (default /usr/bin/chromium), KV_STEP_MS (default
// 20000), KV_PROFILE (a fresh folder for the browser profile).
"use strict";

const crypto = require("crypto");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { chromium } = require("playwright-core");

const baseUrl = process.env.KV_BASE_URL;
const serverCert = process.env.KV_SERVER_CERT;
const bridgePort = Number(process.env.KV_BRIDGE_PORT || 10081);
const stepMs = Number(process.env.KV_STEP_MS || 20000);

function log(...args) {
  console.log("bridge-road:", ...args);
}

function spkiHash(pemFile) {
  const key = new crypto.X509Certificate(fs.readFileSync(pemFile)).publicKey.export({ type: "spki", format: "der" });
  return crypto.createHash("sha256").update(key).digest("base64");
}

// A page of a foreign origin: plain HTTP on another loopback port, trying the bridge.
function foreignServer() {
  const page = `<!DOCTYPE html><html><body><script>
    window.result = "pending";
    const s = new WebSocket("ws://127.0.0.1:${bridgePort}");
    s.onopen = () => { window.result = "open"; s.send(JSON.stringify({cmd: 15})); };
    s.onclose = () => { if (window.result === "pending") window.result = "refused"; };
    </script></body></html>`;
  const server = http.createServer((request, response) => {
    response.writeHead(200, { "Content-Type": "text/html; charset=UTF-8" });
    response.end(page);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function main() {
  if (!baseUrl || !serverCert) throw new Error("KV_BASE_URL and KV_SERVER_CERT are needed");
  const profile = process.env.KV_PROFILE || fs.mkdtempSync(path.join(os.tmpdir(), "kv-chromium-"));
  // Only the devserver's own key is trusted beyond the system's authorities.
  const args = [
    "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--ignore-certificate-errors-spki-list=${spkiHash(serverCert)}`,
  ];
  if (bridgePort === 10080) args.push("--explicitly-allowed-ports=10080");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.KV_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    timeout: stepMs,
  });
  const foreign = await foreignServer();
  let page = null;
  try {
    page = await context.newPage();
    page.on("console", (message) => log("page console:", message.text()));
    await page.goto(`${baseUrl}/web/bridge.html?port=${bridgePort}`, { timeout: stepMs });
    await page.waitForFunction(() => window.kvBridge && window.kvBridge.open, null, { timeout: stepMs });
    log("connected to the bridge");
    const noticeOf = (cmd, check) => page.waitForFunction(
      ([c, source]) => window.kvBridge.notices.some((n) => n.cmd === c && (!source || new Function("n", source)(n))),
      [cmd, check || ""], { timeout: stepMs });
    await noticeOf(1);

    // Command 14: the token the devserver gave for the demo account, and its meeting account.
    await page.evaluate(() => window.kvBridge.signIn());
    await noticeOf(9, "return n.sdkLoginStatus === 0");
    log("engine signed in");
    // The backend has named the user (the token check), so the own member is known: ask until notice 2
    // carries the demo account.
    const deadline = Date.now() + stepMs;
    for (;;) {
      const seen = await page.evaluate(() => window.kvBridge.notices.filter((n) => n.cmd === 2).length);
      await page.evaluate(() => window.kvBridge.send({ cmd: 2, cmdType: 1 }));
      await page.waitForFunction((count) => window.kvBridge.notices.filter((n) => n.cmd === 2).length > count, seen,
                                 { timeout: stepMs });
      const last = await page.evaluate(() => window.kvBridge.notices.filter((n) => n.cmd === 2).pop());
      if (last.kiravoLoginStatus === false && last.accountInfo && last.accountInfo.account === "demo") break;
      if (Date.now() > deadline) throw new Error(`the client never named the demo user: ${JSON.stringify(last)}`);
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    log("signed in as demo");

    // Command 4: a meeting with two attendees; the conference connects.
    await page.evaluate(() => window.kvBridge.create());
    await noticeOf(6, "return n.meetingStatus === 1 && n.meetingID !== ''");
    const running = await page.evaluate(() => window.kvBridge.notices.filter((n) => n.cmd === 6 && n.meetingStatus === 1));
    log("meeting running:", JSON.stringify(running[running.length - 1]));

    // Another origin is refused at the handshake; the bridge page stays connected and unreleased.
    const stranger = await context.newPage();
    const foreignUrl = `http://127.0.0.1:${foreign.address().port}/`;
    await stranger.goto(foreignUrl, { timeout: stepMs });
    await stranger.waitForFunction(() => window.result !== "pending", null, { timeout: stepMs });
    const result = await stranger.evaluate(() => window.result);
    if (result !== "refused") throw new Error(`a page of ${foreignUrl} was not refused: ${result}`);
    log("foreign origin refused");
    const state = await page.evaluate(() => ({ open: window.kvBridge.open,
                                               released: window.kvBridge.notices.some((n) => n.cmd === 15) }));
    if (!state.open || state.released) throw new Error(`the bridge page lost its connection: ${JSON.stringify(state)}`);
    console.log("BRIDGE ROAD OK");
  } catch (error) {
    // What the page heard, for the failure report.
    if (page) log("notices:", JSON.stringify(await page.evaluate(() => window.kvBridge && window.kvBridge.notices)));
    throw error;
  } finally {
    foreign.close();
    await context.close();
  }
}

main().catch((error) => {
  console.error("bridge-road: FAILED:", error && error.stack ? error.stack : error);
  process.exit(1);
});
