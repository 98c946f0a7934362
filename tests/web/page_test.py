#!/usr/bin/python3
"""crystal-ring.html in headless Chromium, opened from disk as a player would.

Checks the page's answers against crystal-solve's on a table of rings,
typing, bad words, the turn-by-turn buttons and keys, the address, a phone's
width, dark mode, that no request leaves the page and that the console shows
no error; saves screenshots for a person to look at.

Usage: page_test.py --page crystal-ring.html --solve crystal-solve --screenshots DIR
"""
import argparse
import json
import os
import pathlib
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

passed = 0
failed = 0


def check(name, condition, detail=""):
    global passed, failed
    if condition:
        passed += 1
    else:
        failed += 1
        print(f"FAILED: {name}: {detail}")


def start_browser(width, height):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", f"--window-size={width},{height}",
                     "--allow-file-access-from-files"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class page_session:
    def __init__(self, page, width=1280, height=900):
        self.url = pathlib.Path(page).resolve().as_uri()
        self.browser = start_browser(width, height)
        self.browser.set_window_size(width, height)

    def open(self, address=""):
        started = time.monotonic()
        self.browser.get(self.url + address)
        WebDriverWait(self.browser, 20).until(
            lambda browser: browser.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
        return time.monotonic() - started

    def text(self, selector):
        return self.browser.find_element(By.CSS_SELECTOR, selector).text

    def js(self, script, *arguments):
        return self.browser.execute_script(script, *arguments)

    def type(self, text, clear=True):
        field = self.browser.find_element(By.ID, "values")
        if clear:
            field.send_keys(Keys.CONTROL, "a")
            field.send_keys(Keys.DELETE)
        field.send_keys(text)

    def crystals(self):
        return self.js("return document.querySelectorAll('svg#ring [data-position]').length")

    def close(self):
        self.browser.quit()


def solve_line(solve, values):
    result = subprocess.run([solve, "--", *map(str, values)], capture_output=True, text=True)
    return result.stdout.strip()


# 49 crystals with a walk that crosses the ring, for the pictures.
planted_49 = [7, 25, 39, 24, 43, 46, 12, 16, 16, 24, 10, 2, 45, 30, 46, 19, 24, 6, 16, 32, 22, 31, 44, 40, 48, 12, 47, 12, 27, 28, 7, 47, 17, 34, 37, 45, 34, 34, 27, 1, 3, 8, 11, 1, 31, 9, 11, 17, 20]


def rings_to_check():
    """Rings of 2 to 49 crystals, with a walk and without."""
    rings = [[1, 1], [1, 1, 1], [2, 3, 1, 4, 2], [1, 2, 3, 4, 5], [2, 2, 2, 2], [0, 1, 3, 2],
             [1, 0, 0], [-1, -1, -1], [2, 3, 1, 4, 2, 1, 1, 1, 1, 1, 1, 1], [3] * 12, [7]]
    for count in (20, 31, 32, 40, 49):
        rings.append([1] * count)
        rings.append([(position * 7 + 3) % count for position in range(count)])
    rings.append(planted_49)
    # A ring of 49 crystals that the search's adversary found hard.
    hard = os.path.join(os.path.dirname(__file__), "..", "..", "bench", "hard_puzzles.txt")
    with open(hard) as lines:
        for line in lines:
            words = line.split()
            if words and not line.startswith("#") and words[0] == "49":
                rings.append([int(word) for word in words[1:50]])
                break
    return rings


def no_request_left(session):
    """Every request the page made was for the page itself (file:) or data: URIs."""
    requests = []
    for entry in session.browser.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            requests.append(message["params"]["request"]["url"])
    return [url for url in requests if not url.startswith(("file:", "data:"))], requests


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("--page", required=True)
    arguments.add_argument("--solve", required=True)
    arguments.add_argument("--screenshots", required=True)
    options = arguments.parse_args()
    os.makedirs(options.screenshots, exist_ok=True)

    session = page_session(options.page, 1280, 1400)
    try:
        # The address holds the ring: opened with one, the page shows it.
        hard_ring = rings_to_check()[-1]
        seconds = session.open("#" + ",".join(map(str, hard_ring)))
        print(f"opening with a hard 49-crystal ring to its walk: {seconds * 1000:.0f} ms")
        check("hard ring from the address", session.text("#walk") == solve_line(options.solve, hard_ring),
              session.text("#walk"))

        for values in rings_to_check():
            session.open("#" + ",".join(map(str, values)))
            expected = solve_line(options.solve, values)
            check(f"walk of {values}", session.text("#walk") == expected,
                  f"page '{session.text('#walk')}', crystal-solve '{expected}'")
            check(f"crystals of {values}", session.crystals() == len(values), session.crystals())
            if expected == "none":
                check(f"no walk said plainly for {values}", "no walk" in session.text("#verdict"),
                      session.text("#verdict"))
                check(f"no turns to step through for {values}",
                      not session.browser.find_element(By.ID, "next").is_displayed())

        # Typing answers at once and writes the address.
        session.open()
        session.type("2 3 1 4 2")
        check("typing answers", session.text("#walk") == "1 4 5 3 2", session.text("#walk"))
        check("typing writes the address", session.js("return location.hash") == "#2,3,1,4,2",
              session.js("return location.hash"))
        session.type("1, 2,3 ,4,5")
        check("commas separate", session.text("#walk") == "1 2 4 3 5", session.text("#walk"))
        session.browser.refresh()
        WebDriverWait(session.browser, 20).until(
            lambda browser: browser.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
        check("a reload keeps the ring", session.text("#walk") == "1 2 4 3 5" and
              session.js("return document.getElementById('values').value") == "1 2 3 4 5",
              session.text("#walk"))
        session.js("location.hash = '#1,1,1'")
        WebDriverWait(session.browser, 5).until(lambda _: session.text("#walk") == "1 3 2")
        check("a new address is followed", session.js(
            "return document.getElementById('values').value") == "1 1 1")

        # Bad words and too many values: a message naming the word and its
        # place; the page answers again once the field is mended.
        for typed, said in (("2 x 3", 'value 2, "x", is not a whole number'),
                            ("1 2.5", 'value 2, "2.5"'),
                            ("1 2 99999999999", 'value 3, "99999999999"'),
                            (" ".join(["1"] * 50), "50 values are too many")):
            session.type(typed)
            check(f"message for '{typed[:20]}'", said in session.text("#message"),
                  session.text("#message"))
            check(f"no answer for '{typed[:20]}'", session.text("#walk") == "" and session.crystals() == 0)
        # Markup in the address is shown as text, never run.
        session.open("#%3Cimg%20src%3Dx%20onerror%3D%22document.title%3D'run'%22%3E")
        check("markup in the address stays text", 'value 1, "<img"' in session.text("#message") and
              session.js("return document.title") == "Crystal ring" and
              session.js("return document.querySelectorAll('img').length") == 0,
              session.text("#message"))
        session.type(" ".join(["1"] * 49))
        check("mended: answers again", session.text("#message") == "" and
              session.text("#walk") == solve_line(options.solve, [1] * 49))
        session.type("")
        check("an empty field asks for numbers", session.text("#walk") == "" and
              "Type the numbers" in session.text("#verdict"))

        # Turn by turn, with the buttons and the arrow keys.
        session.type("2 3 1 4 2")
        current = "return document.querySelector('svg#ring .crystal.current').getAttribute('data-position')"
        check("turn 1", session.text("#turn") == "turn 1: position 1 shows 2: jump 2 backward to position 4",
              session.text("#turn"))
        check("turn 1 highlighted", session.js(current) == "1")
        check("back disabled at the start", not session.browser.find_element(By.ID, "back").is_enabled())
        session.browser.find_element(By.ID, "next").click()
        session.browser.find_element(By.ID, "next").click()
        check("turn 3 in words", session.text("#turn") == "turn 3: position 5 shows 2: jump 2 backward to position 3",
              session.text("#turn"))
        check("turn 3 highlighted", session.js(current) == "5", session.js(current))
        check("turn 3's jump highlighted", session.js(
            "return document.querySelector('svg#ring .jump.current').getAttribute('data-turn')") == "3")
        session.browser.find_element(By.ID, "back").click()
        check("back to turn 2", session.js(current) == "4" and session.text("#turn").startswith("turn 2:"))
        # The keys, wherever the focus is but in the field.
        keys = ActionChains(session.browser)
        keys.send_keys(Keys.ARROW_RIGHT).send_keys(Keys.ARROW_RIGHT).perform()
        check("arrow keys step on", session.text("#turn").startswith("turn 4:"), session.text("#turn"))
        for _ in range(5):
            ActionChains(session.browser).send_keys(Keys.ARROW_RIGHT).perform()
        check("the last turn", session.text("#turn") ==
              "turn 5: position 2 shows 3: every crystal has been entered", session.text("#turn"))
        check("next disabled at the end", not session.browser.find_element(By.ID, "next").is_enabled())
        ActionChains(session.browser).send_keys(Keys.ARROW_LEFT).perform()
        check("arrow left steps back", session.text("#turn").startswith("turn 4:"), session.text("#turn"))
        session.browser.find_element(By.ID, "values").click()
        ActionChains(session.browser).send_keys(Keys.ARROW_LEFT).perform()
        check("in the field the arrow keys move the cursor", session.text("#turn").startswith("turn 4:"),
              session.text("#turn"))

        # Accessibility: a labelled field, live regions, named buttons.
        check("the field has a label", session.js(
            "return document.querySelector('label[for=values]').textContent.length > 0"))
        check("the answer is announced", session.js(
            "return document.getElementById('verdict').getAttribute('aria-live')") == "polite")

        outside, requests = no_request_left(session)
        check("no request leaves the page", not outside, outside)
        errors = [entry for entry in session.browser.get_log("browser") if entry["level"] == "SEVERE"]
        check("no error in the console", not errors, errors)

        for count, values in ((5, [2, 3, 1, 4, 2]), (12, [2, 3, 1, 4, 2, 1, 1, 1, 1, 1, 1, 1]),
                              (49, planted_49)):
            session.open("#" + ",".join(map(str, values)))
            session.browser.find_element(By.ID, "next").click()
            session.browser.save_screenshot(os.path.join(options.screenshots, f"desktop-{count}.png"))
    finally:
        session.close()

    # A phone: nothing scrolls sideways, at 360 and 320 pixels wide, light
    # and dark.
    for width, height in ((360, 640), (320, 568)):
        phone = page_session(options.page, width, height)
        try:
            for count, values in ((5, [2, 3, 1, 4, 2]), (12, [2, 3, 1, 4, 2, 1, 1, 1, 1, 1, 1, 1]),
                                  (49, planted_49), (49, hard_ring), (49, [1] * 48 + [-2147483648])):
                phone.open("#" + ",".join(map(str, values)))
                inner = phone.js("return window.innerWidth")
                wide = phone.js("return document.documentElement.scrollWidth")
                check(f"no sideways scrolling at {width} px with {count} crystals", wide <= inner,
                      f"{wide} > {inner}")
                if width == 360 and values in ([2, 3, 1, 4, 2], [2, 3, 1, 4, 2, 1, 1, 1, 1, 1, 1, 1], planted_49):
                    phone.browser.find_element(By.ID, "next").click()
                    phone.js("document.getElementById('turn').scrollIntoView()")
                    phone.browser.save_screenshot(os.path.join(options.screenshots, f"phone-{count}.png"))
            phone.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
            phone.open("#" + ",".join(map(str, [2, 3, 1, 4, 2, 1, 1, 1, 1, 1, 1, 1])))
            background = phone.js("return getComputedStyle(document.body).backgroundColor")
            check("dark mode darkens the page", background == "rgb(20, 23, 31)", background)
            if width == 360:
                phone.browser.find_element(By.ID, "next").click()
                phone.js("document.getElementById('turn').scrollIntoView()")
                phone.browser.save_screenshot(os.path.join(options.screenshots, "phone-12-dark.png"))
        finally:
            phone.close()

    print(f"web page: {passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
