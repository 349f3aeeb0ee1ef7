SELECT total = price * qty, upper(name), convert(int,qty), 'a b', DISTINCT x FROM archive..sales s /* c */ INSERT INTO t SELECT @n = COUNT(*) FROM t
