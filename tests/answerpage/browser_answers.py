"""A subject answers on a phone: Debian's Chromium, headless at 390x844,
driven through chromedriver, against a real `quorvel --serve` on a
throw-away program folder. Usage: browser_answers.py PROGRAM_FOLDER [SHOTS]"""
import os
import sys
import tempfile

from selenium import webdriver
from selenium.common.exceptions import NoSuchElementException, WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from answerfolder import AnswerFolder, ITEMS

NEXT, BACK = "بعدي", "قبلي"
THANKS = "پاسخ‌های شما ثبت شد"
DONE = "این پرسشنامه پیش‌تر کامل شده است"
IN_USE = "روی دستگاه دیگری باز شده است"
WITHDRAWN = "این پیوند پس گرفته شده است"
INSTRUCTIONS = "اين پرسش نامه به انگيزه شغلي مربوط است"


def browser(javascript=True):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=390,844",
                     "--user-data-dir=" + tempfile.mkdtemp(prefix="quorvel-chromium-"), "--lang=fa"):
        options.add_argument(argument)
    if not javascript:
        options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_window_size(390, 844)
    return driver


def text(driver):
    return driver.find_element(By.TAG_NAME, "body").text


def check(condition, what, driver=None):
    if not condition:
        raise AssertionError(what + ("\n--- page:\n" + text(driver) if driver else ""))


def button(driver, caption):
    for each in driver.find_elements(By.TAG_NAME, "button"):
        if each.text.strip() == caption:
            return each
    raise NoSuchElementException(caption)


def press(driver, caption):
    """Presses a button of the form and waits for the page it leads to: a new
    document has none of the marks the script put on the old one's window."""
    driver.execute_script("window.quorvelOldPage = true;")
    button(driver, caption).click()

    def arrived(d):
        try:
            return d.execute_script("return document.readyState === 'complete' && !window.quorvelOldPage;")
        except WebDriverException:
            return False  # between the two documents
    WebDriverWait(driver, 10).until(arrived)


def load(driver, address):
    driver.get(address)
    WebDriverWait(driver, 10).until(lambda d: d.execute_script("return document.readyState") == "complete")


def choose(driver, value):
    driver.find_element(By.CSS_SELECTOR, 'input[name="v"][value="%d"]' % value).find_element(By.XPATH, "..").click()


def progress(driver):
    return driver.find_element(By.CSS_SELECTOR, ".progress").text


def fits_a_phone(driver):
    return driver.execute_script("return document.documentElement.scrollWidth <= window.innerWidth")


def persian(number):
    return "".join(chr(0x06F0 + int(d)) for d in str(number))


def main():
    template = sys.argv[1]
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    folder = AnswerFolder(template, [("301", "<script>alert(1)</script>", "آزمایشی"), ("302", "نام", "دوم"),
                                     ("303", "نام", "سوم"), ("304", "نام", "چهارم")])
    drivers = []
    try:
        folder.serve()
        link = folder.link("301")
        phone = browser()
        drivers.append(phone)
        load(phone, link)
        check(INSTRUCTIONS in text(phone), "the instructions are shown first", phone)
        check("<script>" not in phone.page_source and "آزمایشی" not in text(phone), "the subject's name is never shown")
        check(fits_a_phone(phone), "the instructions fit 390 px", phone)
        if shots:
            phone.save_screenshot(os.path.join(shots, "answer-page-instructions.png"))
        press(phone, "شروع")

        chosen = {}
        item = 1
        reloaded = changed = False
        while item <= ITEMS:
            check(progress(phone).endswith("%s از %s" % (persian(item), persian(ITEMS))),
                  "item %d shows its progress" % item, phone)
            value = (item * 3) % 4 + 1
            choose(phone, value)
            chosen[item] = value
            if item == 5 and shots:
                phone.save_screenshot(os.path.join(shots, "answer-page-statement.png"))
            check(fits_a_phone(phone), "item %d fits 390 px" % item, phone)
            if item == 8 and not changed:
                # Back to 7, which shows its stored answer, and a change there.
                press(phone, BACK)
                check(progress(phone).startswith(persian(7)), "Back shows item 7", phone)
                check(phone.find_element(By.CSS_SELECTOR, 'input[name="v"][value="%d"]' % chosen[7]).is_selected(),
                      "item 7 keeps its answer", phone)
                chosen[7] = chosen[7] % 4 + 1
                choose(phone, chosen[7])
                press(phone, NEXT)
                changed = True
                continue  # item 8 again: its answer went with Back
            if item == 12 and not reloaded:
                # Stored on moving on, so a reload resumes at the first unanswered item.
                press(phone, NEXT)
                load(phone, link)
                check(progress(phone).startswith(persian(13)), "a reload resumes at item 13", phone)
                reloaded = True
                item = 13
                continue
            press(phone, NEXT)
            item += 1
        check(THANKS in text(phone), "the closing page thanks the subject", phone)
        check(not any(c in text(phone) for c in "۰۱۲۳۴۵۶۷۸۹0123456789"), "the closing page shows no score", phone)
        if shots:
            phone.save_screenshot(os.path.join(shots, "answer-page-done.png"))
        stored = folder.answers("301")
        check(stored == [str(chosen[i]) for i in range(1, ITEMS + 1)],
              "the database holds exactly the clicked answers: %s" % stored)
        load(phone, link)
        check(DONE in text(phone), "a finished link refuses", phone)

        # A second device on a link the first has opened is refused.
        second_link = folder.link("302")
        load(phone, second_link)
        other = browser()
        drivers.append(other)
        load(other, second_link)
        check(IN_USE in text(other), "a second browser is told the link is in use", other)
        if shots:
            other.save_screenshot(os.path.join(shots, "answer-page-in-use.png"))

        # A withdrawn link is refused.
        withdrawn = folder.link("303")
        folder.set_state(withdrawn, "withdrawn")
        load(other, withdrawn)
        check(WITHDRAWN in text(other), "a withdrawn link is refused", other)

        # Without JavaScript the plain forms do the same.
        bare = browser(javascript=False)
        drivers.append(bare)
        plain = folder.link("304")
        load(bare, plain)
        press(bare, "شروع")
        for value in (4, 1, 3):
            choose(bare, value)
            press(bare, NEXT)
        press(bare, NEXT)  # no answer chosen: the page asks for one
        check("یکی از پاسخ‌ها را برگزینید" in text(bare), "Next without an answer asks for one", bare)
        check(folder.answers("304")[:4] == ["4", "1", "3", None], "plain forms store the answers")

        status = folder.stop()
        check(status == 0, "the server stops cleanly on SIGTERM (status %s)" % status)
        print("answer page in Chromium: all checks passed")
    finally:
        for driver in drivers:
            driver.quit()
        folder.close()


if __name__ == "__main__":
    main()
