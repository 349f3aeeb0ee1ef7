"""Faults the roads are known to meet, each until its mending lands.

A check named here is expected to fail: the road reports it, works around it
where the road could not go on otherwise, and goes on. Once the fault is
mended its check passes, and the road fails until the entry is taken off
this list.
"""

KNOWN = {
}
