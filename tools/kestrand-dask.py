#!/usr/bin/python3
"""python3 -m kestrand.dask from a source checkout, for those who ran this script before the module existed:
the same arguments, the same output. Installed, the module is python3-kestrand's and this file is not needed.

    kestrand-dask.py tcp://10.0.0.5:8786 --ranges 16 -n 1000 --seed 7 --folder /data/corpus
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "python"))

from kestrand.dask import main  # noqa: E402 - the module is found through the path above

if __name__ == "__main__":
    sys.exit(main())
