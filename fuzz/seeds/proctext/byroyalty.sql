CREATE PROCEDURE byroyalty @percentage int
AS
SELECT o.au_id, c.title FROM titleauthor o, titles c
WHERE o.royaltyper = @percentage
