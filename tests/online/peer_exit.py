"""What the test peers share: ending with the test that started them."""

import os
import threading
import time


def exit_with_parent():
    """Ends this peer when the test that started it has gone, however it went: a peer left
    running would hold the test's output open."""
    parent = os.getppid()
    if parent == 1:
        # The test went before this peer even started.
        os._exit(0)

    def watch():
        while os.getppid() == parent:
            time.sleep(0.2)
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()
