#!/usr/bin/python3
"""The web page in a real browser: headless Chromium drives the page of the
real bot (terminal mode) logged on to the project's own gateway.

Usage: browser_test.py BOT GATEWAY CLIENT [--screenshot FILE]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

WEB_PORT = 6182
PAGE = f"http://127.0.0.1:{WEB_PORT}/"


def wait_until(test, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if test():
            return
        time.sleep(0.02)
    raise AssertionError(f"not within {seconds} s: {what}")


class Process:
    """A program whose output is collected in a file as it comes."""

    def __init__(self, home, name, args, stdin=None, env=None):
        self.path = os.path.join(home, name + ".out")
        self.out = open(self.path, "wb")
        self.proc = subprocess.Popen(args, cwd=home, stdin=stdin, stdout=self.out, stderr=subprocess.STDOUT, env=env)

    def text(self):
        with open(self.path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def say(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        self.out.close()


class Setup:
    def __init__(self, bot, gateway, client):
        self.home = tempfile.mkdtemp(prefix="webpage-")
        bot, gateway, client = (os.path.abspath(p) for p in (bot, gateway, client))
        self.gateway, self.client = gateway, client
        self.processes = []
        for name in ("VantarisBot", "demo", "carol", "troll1"):
            subprocess.run([gateway, "--accounts", "accounts.txt", "--add-account", name, "--password", name + "-pw"],
                           cwd=self.home, check=True, capture_output=True)
            with open(os.path.join(self.home, name + ".pw"), "w") as f:
                f.write(name + "-pw\n")
        self.start("gateway", [gateway, "--accounts", "accounts.txt", "--channel", "Lobby", "--operator", "VantarisBot"])
        shutil.copy(bot, os.path.join(self.home, "VantarisChat"))
        with open(os.path.join(self.home, "Config.ini"), "w") as f:
            f.write("[Login]\nUser=VantarisBot\nPass=VantarisBot-pw\nServer=127.0.0.1\nHome=Lobby\nTrigger=!\n"
                    f"[Web]\nListen=127.0.0.1:{WEB_PORT}\n")
        with open(os.path.join(self.home, "Users.txt"), "w") as f:
            f.write("demo\n")
        time.sleep(0.3)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.bot = Process(self.home, "bot", ["./VantarisChat", "--terminal", "--connect"],
                           stdin=subprocess.DEVNULL, env=env)
        self.processes.append(self.bot)
        wait_until(lambda: "Joined Channel: Lobby" in self.bot.text(), 15, "the bot in its channel")

    def start(self, name, args, stdin=None):
        process = Process(self.home, name, args, stdin)
        self.processes.append(process)
        return process

    def user(self, name):
        return self.start(name, [self.client, "--host", "127.0.0.1", "--port", "6112", "--user", name,
                                 "--pass-file", name + ".pw"], stdin=subprocess.PIPE)

    def file(self, name):
        path = os.path.join(self.home, name)
        return open(path, encoding="utf-8").read() if os.path.exists(path) else ""

    def token(self):
        return self.file("WebToken.txt").strip()

    def close(self):
        for process in reversed(self.processes):
            process.stop()
        shutil.rmtree(self.home, ignore_errors=True)


def browser(home):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-dev-shm-usage", "--window-size=1280,800", "--user-data-dir=" + os.path.join(home, "chromium")):
        options.add_argument(arg)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def log_line(driver, text):
    for line in driver.find_elements(By.CSS_SELECTOR, "#log > div"):
        if text in line.text:
            return line
    return None


def colours(line):
    return [span.value_of_css_property("color") for span in line.find_elements(By.CSS_SELECTOR, "span:not(.time)")]


def users(driver):
    return [li.text for li in driver.find_elements(By.CSS_SELECTOR, "#users li")]


def charts_shown(driver, period):
    images = driver.find_elements(By.CSS_SELECTOR, "#charts img")
    loaded = "return arguments[0].complete ? arguments[0].naturalWidth : 0"
    return len(images) == 4 and all(f"period={period}" in image.get_attribute("src")
                                    and driver.execute_script(loaded, image) == 720 for image in images)


def run(setup, screenshot):
    driver = browser(setup.home)
    wait = lambda seconds: WebDriverWait(driver, seconds)
    try:
        driver.get(PAGE)
        wait(10).until(lambda d: d.find_element(By.ID, "token").is_displayed())

        # A wrong token is refused; the right one signs in.
        driver.find_element(By.ID, "token").send_keys("0" * 32)
        driver.find_element(By.CSS_SELECTOR, "#signin-form button").click()
        wait(5).until(lambda d: "not the token" in d.find_element(By.ID, "signin-note").text)
        assert not driver.find_element(By.ID, "main").is_displayed()
        driver.find_element(By.ID, "token").send_keys(setup.token())
        driver.find_element(By.CSS_SELECTOR, "#signin-form button").click()
        wait(5).until(lambda d: d.find_element(By.ID, "main").is_displayed())
        wait(5).until(lambda d: log_line(d, "Joined Channel: Lobby"))
        print("signed in")

        # A line said in the channel appears in its colours within a second.
        demo = setup.user("demo")
        wait(5).until(lambda d: "demo" in users(d))
        demo.say("hello from the channel")
        said = time.monotonic()
        wait(1).until(lambda d: log_line(d, "<demo> hello from the channel"))
        print(f"a channel line shown after {time.monotonic() - said:.2f} s")
        line = log_line(driver, "<demo> hello from the channel")
        assert colours(line) == ["rgba(255, 255, 0, 1)", "rgba(255, 255, 255, 1)"], colours(line)

        # A line typed on the page reaches the gateway.
        driver.find_element(By.ID, "line").send_keys("hello from the page\n")
        wait_until(lambda: "hello from the page" in demo.text(), 5, "the page's line at the gateway")
        print("a typed line reached the channel")

        # The user list follows a join and a leave.
        carol = setup.user("carol")
        wait(5).until(lambda d: "carol" in users(d))
        carol.stop()
        wait(5).until(lambda d: "carol" not in users(d))
        print("the user list followed a join and a leave")

        # A ban-list entry added on the page is in Banlist.txt and acts on the next join.
        driver.find_element(By.CSS_SELECTOR, '[data-tab="lists"]').click()
        form = wait(5).until(lambda d: d.find_element(By.CSS_SELECTOR, '[data-list="bans"] form'))
        form.find_element(By.TAG_NAME, "input").send_keys("troll* keeps trolling\n")
        wait(5).until(lambda d: "Added troll* to the ban list." in d.find_element(By.ID, "lists-note").text)
        assert "troll* keeps trolling" in setup.file("Banlist.txt"), setup.file("Banlist.txt")
        wait(5).until(lambda d: "troll* keeps trolling" in d.find_element(By.CSS_SELECTOR, '[data-list="bans"] ul').text)
        setup.user("troll1")
        wait_until(lambda: "troll1 was banned by VantarisBot" in demo.text(), 5, "the ban on the next join")
        print("the ban list entry acted on the next join")
        timers = driver.find_element(By.CSS_SELECTOR, '[data-list="timers"]')
        assert not timers.find_elements(By.TAG_NAME, "form"), "Timers.txt is shown, not changed"

        # The Statistics tab: the four charts of the bot's channel, drawn anew for another period.
        driver.find_element(By.CSS_SELECTOR, '[data-tab="stats"]').click()
        wait(5).until(lambda d: d.find_element(By.ID, "stats-channel").get_attribute("value") == "Lobby")
        wait(15).until(lambda d: charts_shown(d, "month"))
        Select(driver.find_element(By.ID, "stats-period")).select_by_visible_text("7 days")
        wait(15).until(lambda d: charts_shown(d, "week"))
        print("the Statistics tab showed its four charts")
        if screenshot:
            driver.save_screenshot(screenshot.replace(".png", "-stats.png"))
        driver.find_element(By.CSS_SELECTOR, '[data-tab="chat"]').click()

        if screenshot:
            demo.say("the page shows the channel live, in the bot's colours")
            wait(5).until(lambda d: log_line(d, "in the bot's colours"))
            time.sleep(0.5)
            driver.save_screenshot(screenshot)

        # Reconnect: a new connection, logged on again.
        connected = setup.bot.text().count("Connected To Battle.net")
        driver.find_element(By.ID, "reconnect").click()
        wait_until(lambda: setup.bot.text().count("Connected To Battle.net") > connected, 10, "a new connection")
        wait(10).until(lambda d: d.find_element(By.ID, "connection").text.startswith("Logged on"))
        print("reconnected")

        # Sign out: back to the token, and the session is dead.
        driver.find_element(By.ID, "signout").click()
        wait(5).until(lambda d: d.find_element(By.ID, "token").is_displayed())
        status = driver.execute_async_script(
            "const done = arguments[0]; fetch('/api/state').then(r => done(r.status));")
        assert status == 401, status
        print("signed out")
    finally:
        driver.quit()
    assert setup.token() not in setup.bot.text(), "the token in the bot's output"


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    screenshot = sys.argv[sys.argv.index("--screenshot") + 1] if "--screenshot" in sys.argv else None
    setup = Setup(*sys.argv[1:4])
    try:
        run(setup, screenshot)
    except Exception:
        print("--- bot output ---\n" + setup.bot.text())
        raise
    finally:
        setup.close()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
