# Orca opens its --debug-file block-buffered; the tests read what it has spoken
# from that file while it runs, so each line is written out as it is logged.
import orca.debug

if orca.debug.debugFile is not None:
    orca.debug.debugFile.reconfigure(line_buffering=True)
